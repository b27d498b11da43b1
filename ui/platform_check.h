// Whether Qt can be expected to start, asked before Qt would abort on it.
#pragma once

#include <string>

#include "backend.h"

namespace tileplayer {

// Who chose what the window runs on.
struct TPlatformChoice {
  // QT_QPA_PLATFORM's value: platform names, each with optional ":options",
  // split by ';'.
  std::string Platforms;
  // Whether the user set QT_QPA_PLATFORM; otherwise the program set it to the
  // backend's own platform.
  bool PlatformsGiven = false;
  // TILEPLAYER_BACKEND's value; empty where the session chose the backend.
  std::string ForcedBackend;
};

// Returns an empty string when one of `choice.Platforms` can be expected to
// start: Wayland when a compositor answers on its socket, and the platform
// `backend` runs its window on when the backend finds no start-up problem;
// any other platform always. Else returns one line for the user saying what
// is missing, and who chose what needs it: QT_QPA_PLATFORM where the user set
// it, else TILEPLAYER_BACKEND where the user forced the backend.
std::string PlatformProblem(const TPlatformChoice& choice, const TBackend& backend);

// Returns the one line the player ends with when Qt starts none of
// `choice.Platforms` although PlatformProblem foresaw nothing (a platform
// plugin missing, a server gone meanwhile). Like PlatformProblem it names who
// chose the platforms: QT_QPA_PLATFORM where the user set it, else
// TILEPLAYER_BACKEND where the user forced the backend `backendName`, else
// that backend, which runs its window there.
std::string QtStartFailureLine(const TPlatformChoice& choice, const std::string& backendName);

}  // namespace tileplayer
