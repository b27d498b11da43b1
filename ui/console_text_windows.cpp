#include "console_text.h"

#include <windows.h>

namespace tileplayer {

// The console reads bytes in its own code page, an ANSI one by default.
void UseUtf8Console() { SetConsoleOutputCP(CP_UTF8); }

}  // namespace tileplayer
