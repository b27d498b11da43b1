// The window system the game shows its board on.
#pragma once

#include <string>

namespace tilegame {

// Returns the Qt platform the game shows on unless QT_QPA_PLATFORM names one.
const char* DefaultPlatform();

// Returns what the game needs to show on, for the line that says Qt could not start.
const char* WhatTheGameNeeds();

// Returns why the game cannot show on Qt platform `platform`, as one line for
// the user, or an empty string when nothing is known against it. Asked before
// Qt would abort on it.
std::string PlatformProblem(const std::string& platform);

// Returns why the X display in DISPLAY cannot be reached, as one clause for
// the user, or an empty string when it can or this build cannot tell.
std::string XDisplayProblem();

}  // namespace tilegame
