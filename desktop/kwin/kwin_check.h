// Whether this is KDE Plasma's Wayland session, asked once at start-up.
#pragma once

#include <string>

namespace tileplayer {

// Returns an empty string where KWin is the session's compositor, as org.kde.KWin
// on the session bus or "KDE" in XDG_CURRENT_DESKTOP says; else what is missing
// in one clause for the user. Whether KWin authorises the program is asked
// only when its screen and mouse are opened, so that the user hears what to do
// about that alone.
std::string KwinProblem();

}  // namespace tileplayer
