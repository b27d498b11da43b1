#include "console_text.h"

namespace tileplayer {

// A terminal reads the bytes in its own locale, which is UTF-8 nearly everywhere.
void UseUtf8Console() {}

}  // namespace tileplayer
