// Whether a Wayland compositor answers, asked before Qt would abort on it.
#pragma once

#include <string>

namespace tileplayer {

// Returns why no Wayland compositor can be reached, or nothing when one answers.
std::string WaylandProblem();

}  // namespace tileplayer
