// Whether the game can reach its X server, asked before Qt would abort on it.
#pragma once

#include <string>

namespace tilegame {

// Returns an empty string when the X display named by DISPLAY opens, else one
// line for the user that says which display failed.
std::string DisplayProblem();

}  // namespace tilegame
