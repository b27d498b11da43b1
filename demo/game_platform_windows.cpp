#include "game_platform.h"

namespace tilegame {

const char* DefaultPlatform() { return "windows"; }

const char* WhatTheGameNeeds() { return "the Windows desktop"; }

// Windows always has its desktop.
std::string PlatformProblem(const std::string&) { return {}; }

}  // namespace tilegame
