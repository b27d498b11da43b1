// Qt's two ways of ending the process on its own, each turned into one line of
// the program's: an abort when no platform starts, and exit(1) after a line of
// its own when the X connection breaks (the X server ended, as at logout).
#pragma once

#include <functional>
#include <string>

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
// once `broken` (asked of Qt's own connection to the window system) says true
// is replaced by `lostConnection` on standard error, and the process ends
// with status 1. It must go before the connection does.
class TLostConnectionWatch {
 public:
  TLostConnectionWatch(std::function<bool()> broken, std::string lostConnection);
  ~TLostConnectionWatch();
  TLostConnectionWatch(const TLostConnectionWatch&) = delete;
  TLostConnectionWatch& operator=(const TLostConnectionWatch&) = delete;
};

// Writes `line` to standard error, after whatever standard output holds, as
// the process's last words: every message Qt gives from now on, as it loses
// the window system or is torn down, is held back, and one given on another
// thread than the guard's ends the process there with status 1. The caller
// then ends the process with status 1.
void SayLastLine(const std::string& line);

}  // namespace tileplayer
