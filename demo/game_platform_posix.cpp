#include "game_platform.h"

namespace tilegame {

// On X, where the players that read the board look.
const char* DefaultPlatform() { return "xcb"; }

const char* WhatTheGameNeeds() { return "an X display or a Wayland compositor"; }

std::string PlatformProblem(const std::string& platform) {
  if (platform != "xcb") return {};
  const std::string problem = XDisplayProblem();
  return problem.empty() ? problem : problem + "; the game needs one";
}

}  // namespace tilegame
