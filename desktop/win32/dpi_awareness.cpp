#include "dpi_awareness.h"

#include <windows.h>

#include <cstdint>

namespace tileplayer::win32 {

bool MakeProcessPerMonitorDpiAware() {
  // Asked for by name: Windows before 10 1703 has no such call, and linking
  // it would stop the program there from starting at all.
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return false;
  using TSetContext = BOOL(WINAPI*)(HANDLE);
  const auto setContext = reinterpret_cast<TSetContext>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
  if (setContext == nullptr) return SetProcessDPIAware() != FALSE;
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2.
  const auto perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-4));
  return setContext(perMonitorV2) != FALSE;
}

}  // namespace tileplayer::win32
