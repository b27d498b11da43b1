// Whether a program can reach an X server, asked before Qt would abort on it.
#pragma once

#include <string>

namespace tileplayer {

// Returns an empty string when the X display named by DISPLAY can be opened,
// else what failed, naming the display: `cannot open the X display ":1"`.
std::string DisplayProblem();

}  // namespace tileplayer
