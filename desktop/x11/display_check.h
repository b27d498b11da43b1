// Whether the program can reach an X server, asked before Qt would abort on it.
#pragma once

#include <string>

namespace tileplayer {

// Returns an empty string when the X display named by DISPLAY can be opened,
// else one line for the user that names the display and how to work without it.
std::string DisplayProblem();

}  // namespace tileplayer
