// What the KWin backend's screen and mouse share: one Wayland connection, which
// carries the output layout and the fake input, and one session bus
// connection, which carries the screenshots and the pointer's reports.
#pragma once

#include <string>

#include "session_bus.h"
#include "wayland_connection.h"

namespace tileplayer {

// The KWin session the program plays on, reached for the life of the program.
class TKwinDesktop {
 public:
  // Connects to $WAYLAND_DISPLAY and to the session bus. Throws TDesktopError
  // naming the one that cannot be reached.
  TKwinDesktop();

  TWaylandConnection Wayland;
  TSessionBus Bus;
};

// Returns the line for a program that KWin does not authorise: what to run
// once, and that the program must then be started again.
std::string NotAuthorizedText();

}  // namespace tileplayer
