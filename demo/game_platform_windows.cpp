#include "game_platform.h"

namespace tilegame {

const char* DefaultPlatform() { return "windows"; }

const char* WhatTheGameNeeds() { return "the Windows desktop"; }

// Windows always has its desktop.
std::string PlatformProblem(const std::string&) { return {}; }

// On Windows the game asks only Qt where the board lies.
TWindowPlacing BoardPlacing(QWidget& window) { return QtPlacing(window); }

}  // namespace tilegame
