#include "game_platform.h"

#include "display_check.h"

namespace tilegame {

// On X, where the players that read the board look.
const char* DefaultPlatform() { return "xcb"; }

const char* WhatTheGameNeeds() { return "an X display or a Wayland compositor"; }

std::string PlatformProblem(const std::string& platform) {
  if (platform != "xcb") return {};
  const std::string problem = tileplayer::DisplayProblem();
  return problem.empty() ? problem : problem + "; the game needs one";
}

}  // namespace tilegame
