#include "console_text.h"

#include <algorithm>

namespace tileplayer {

// A terminal reads the bytes in its own locale, which is UTF-8 nearly everywhere.
void UseUtf8Console() {}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return {argv + std::min(argc, 1), argv + argc};
}

}  // namespace tileplayer
