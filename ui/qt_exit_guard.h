// Qt's two ways of ending the process on its own, each turned into one line of
// the program's: an abort when no platform starts, and exit(1) after a line of
// its own when the X connection breaks (the X server ended, as at logout).
#pragma once

#include <string>

// libxcb's connection, named here so that this header keeps xcb out.
struct xcb_connection_t;

namespace tileplayer {

// Takes Qt's messages from construction to destruction; one at a time.
class TQtExitGuard {
 public:
  // Holds back Qt's messages until Started(); if Qt gives up starting
  // meanwhile, writes `StartFailure` to standard error and ends the process
  // with status 1 instead of Qt's abort and its lines.
  explicit TQtExitGuard(std::string startFailure);
  // Restores the message handler that was there before.
  ~TQtExitGuard();
  TQtExitGuard(const TQtExitGuard&) = delete;
  TQtExitGuard& operator=(const TQtExitGuard&) = delete;

  // Lets the held messages and every later one through.
  void Started();
};

// While it exists, and a TQtExitGuard has started, the first message Qt gives
// once `Connection` (Qt's own X connection) has broken is replaced by
// `LostConnection` on standard error, and the process ends with status 1.
// It must go before the connection does.
class TLostConnectionWatch {
 public:
  TLostConnectionWatch(xcb_connection_t* connection, std::string lostConnection);
  ~TLostConnectionWatch();
  TLostConnectionWatch(const TLostConnectionWatch&) = delete;
  TLostConnectionWatch& operator=(const TLostConnectionWatch&) = delete;
};

}  // namespace tileplayer
