// The desktop entry by which KDE Plasma's compositor, KWin, lets a program read
// the screen and click: KWin trusts a program only where an installed entry
// whose Exec names the program's own executable lists the restricted
// interfaces it may use.
#pragma once

#include <string>

namespace tileplayer {

// The command-line option that writes the entry for the running executable.
inline constexpr const char* AuthorizeKdeOption = "--authorize-kde";
// The entry's file name under an applications folder: distinct from the name of
// the entry a package installs, so that neither hides the other.
inline constexpr const char* KdeEntryFileName = "tileplayer-kde.desktop";

// Returns the absolute path of the running executable, as KWin reads it from
// /proc; empty where the system does not say. A path that ends in " (deleted)"
// names an executable replaced on disk while it ran.
std::string RunningProgram();

// Returns the entry's text for `program`, an absolute path: hidden from menus,
// with Exec written as KWin reads it, quoted where the path needs it.
// Throws TDesktopError for a path that an Exec key cannot name exactly.
std::string KdeEntryText(const std::string& program);

// Returns the applications folder of this user's entries:
// $XDG_DATA_HOME/applications, or ~/.local/share/applications. Throws
// TDesktopError when neither XDG_DATA_HOME nor HOME is set.
std::string UserApplicationsFolder();

// Writes the entry for the running executable into UserApplicationsFolder(),
// replacing an earlier one, and returns the file's path. Throws TDesktopError
// naming what could not be done.
std::string WriteKdeEntry();

// Returns the command, quoted for a shell, that writes the entry for the
// running executable, e.g. `/usr/bin/tileplayer --authorize-kde`.
std::string AuthorizeKdeCommand();

}  // namespace tileplayer
