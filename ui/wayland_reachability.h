// Whether a Wayland compositor answers, asked before Qt would abort on it.
#pragma once

#include <string>

namespace tileplayer {

// Returns why no Wayland compositor can be reached, as a clause that names no
// one's choice ("no Wayland compositor answers at ..."), or nothing when one
// answers.
std::string WaylandProblem();

}  // namespace tileplayer
