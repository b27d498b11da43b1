#include "win32_error.h"

#include <windows.h>

namespace tileplayer::win32 {

std::string WithLastError(const std::string& what) {
  const DWORD code = GetLastError();
  std::string text = what + " (error " + std::to_string(code);
  char* message = nullptr;
  // The system's text for the code, when it has one, in the console's
  // encoding as the rest of the log is.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&message), 0, nullptr);
  if (length > 0 && message != nullptr) {
    std::string systemText(message, length);
    while (!systemText.empty() && (systemText.back() == '\n' || systemText.back() == '\r' ||
                                   systemText.back() == ' ' || systemText.back() == '.'))
      systemText.pop_back();
    text += ": " + systemText;
  }
  if (message != nullptr) LocalFree(message);
  return text + ")";
}

}  // namespace tileplayer::win32
