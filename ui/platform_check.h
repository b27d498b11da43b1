// Whether Qt can be expected to start, asked before Qt would abort on it.
#pragma once

#include <string>

#include "backend.h"

namespace tileplayer {

// Returns an empty string when one of `Platforms` (QT_QPA_PLATFORM's form:
// platform names, each with optional ":options", split by ';') can be expected
// to start: X when `Backend` (the X11 one) finds no start-up problem, Wayland
// when a compositor answers on its socket, any other platform always. Else
// returns one line for the user saying what is missing and how to work
// without it.
std::string PlatformProblem(const std::string& platforms, const TBackend& backend);

}  // namespace tileplayer
