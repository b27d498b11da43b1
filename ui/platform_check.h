// Whether Qt can be expected to start, asked before Qt would abort on it.
#pragma once

#include <string>

#include "backend.h"

namespace tileplayer {

// Returns an empty string when one of `Platforms` (QT_QPA_PLATFORM's form:
// platform names, each with optional ":options", split by ';') can be expected
// to start: Wayland when a compositor answers on its socket, and the
// platform `backend` runs its window on when the backend finds no start-up
// problem; any other platform always. Else
// returns one line for the user saying what is missing and how to work
// without it.
std::string PlatformProblem(const std::string& platforms, const TBackend& backend);

}  // namespace tileplayer
