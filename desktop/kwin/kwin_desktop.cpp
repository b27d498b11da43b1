/*
 * Checks the shared connections as they are set up, and words the advice for a program KWin turns
 * away.
 */
#include "kwin_desktop.h"

#include "desktop_error.h"
#include "kde_entry.h"

namespace tileplayer {

TKwinDesktop::TKwinDesktop() {
  // Both members are constructed before this body runs, so an unconnected bus can be reported
  // here.
  if (!Bus->isConnected()) throw TDesktopError(NoBusText(*Bus));
}

std::string NotAuthorizedText() {
  const std::string program = RunningProgram();
  // Tested before the general advice, because a replaced program needs only a restart.
  if (program.ends_with(" (deleted)"))
    return "KWin does not let this tileplayer read the screen and click: it was replaced on "
           "disk after it started; start it again";
  return "KWin lets a program read the screen and click only where a desktop entry authorises "
         "it, and none names this tileplayer" +
         (program.empty() ? std::string() : " (" + program + ")") + ": run `" +
         AuthorizeKdeCommand() + "` once, then start tileplayer again";
}

}  // namespace tileplayer
