// The failures of Win32 calls, in the program's own words.
#pragma once

#include <string>

namespace tileplayer::win32 {

// Returns `what` followed by the calling thread's last Win32 error: its code
// and the system's text for it, e.g. "BitBlt failed (error 6: ...)".
std::string WithLastError(const std::string& what);

}  // namespace tileplayer::win32
