#include "win32_error.h"

#include <windows.h>

namespace tileplayer::win32 {

namespace {

// The system's text for `code` in UTF-8, as the rest of the log is; empty
// when it has none.
std::string SystemText(DWORD code) {
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::string text;
  if (length > 0 && message != nullptr) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, message, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
    text.resize(static_cast<std::size_t>(size > 0 ? size : 0));
    if (size > 0)
      WideCharToMultiByte(CP_UTF8, 0, message, static_cast<int>(length), text.data(), size, nullptr,
                          nullptr);
  }
  if (message != nullptr) LocalFree(message);
  // The system ends its texts with a full stop and a line break.
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text;
}

}  // namespace

std::string WithLastError(const std::string& what) {
  const DWORD code = GetLastError();
  const std::string systemText = SystemText(code);
  return what + " (error " + std::to_string(code) + (systemText.empty() ? "" : ": " + systemText) +
         ")";
}

}  // namespace tileplayer::win32
