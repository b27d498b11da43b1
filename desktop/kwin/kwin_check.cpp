/*
 * Decides from the environment first, and opens a session bus connection only when that does not
 * name KDE. Each failure becomes text that tells what was looked for.
 */
#include "kwin_check.h"

#include <cstdlib>
#include <string_view>

#include "session_bus.h"

namespace tileplayer {

namespace {

// XDG_CURRENT_DESKTOP lists the desktop's names, colon-separated.
bool DesktopNamesKde() {
  const char* names = std::getenv("XDG_CURRENT_DESKTOP");
  if (names == nullptr) return false;
  std::string_view rest = names;
  for (;;) {
    const std::size_t end = rest.find(':');
    // Whole entries are compared, so "ubuntu:KDE" matches at its second entry and "KDE4" does not.
    // Without a colon, end is npos and substr takes all the rest.
    if (rest.substr(0, end) == "KDE") return true;
    if (end == std::string_view::npos) return false;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace

std::string KwinProblem() {
  if (DesktopNamesKde()) return {};
  TSessionBus bus;
  if (!bus->isConnected())
    return "XDG_CURRENT_DESKTOP names no KDE, and " + NoBusText(*bus) + " to ask for KWin";
  if (bus.HasOwner(QStringLiteral("org.kde.KWin"))) return {};
  return "org.kde.KWin is not on the session bus, nor does XDG_CURRENT_DESKTOP name KDE; this is "
         "not KDE Plasma's session (" +
         BusAddressText() + ")";
}

}  // namespace tileplayer
