// Clicks on KWin, through its fake input protocol.
#pragma once

#include <chrono>

#include "mouse.h"

struct org_kde_kwin_fake_input;

namespace tileplayer {

class TWaylandConnection;

// KWin's fake input device of this program: bound and authenticated once, and
// kept for every click, so that the seat has the device long before the first.
class TKwinFakePointer {
 public:
  // Binds fake input on `connection`, which must outlive this object, and
  // authenticates. Throws TDesktopError with NotAuthorizedText() where KWin
  // does not offer fake input to this program, or naming the version needed.
  explicit TKwinFakePointer(TWaylandConnection& connection);
  TKwinFakePointer(const TKwinFakePointer&) = delete;
  TKwinFakePointer& operator=(const TKwinFakePointer&) = delete;

  // Returns where a click at layout point (x, y) lands: the point itself on an
  // output, else the nearest point of the nearest output, where KWin keeps the
  // pointer.
  TPoint Landing(int x, int y) const;
  // Moves the pointer to Landing(x, y), presses and releases the left button
  // there, and waits until KWin has handled all three. The first click waits
  // until the clients have taken in the new device. Throws TDesktopError when
  // there is no output or the connection fails.
  void ClickAt(int x, int y);
  // Moves the pointer to Landing(x, y) as ClickAt does, without a click.
  void MoveTo(int x, int y);

 private:
  // Sends the motion to Landing(x, y), once the clients have the device.
  void SendMotion(int x, int y);

  TWaylandConnection& FConnection;
  org_kde_kwin_fake_input* FInput = nullptr;
  // When the clients have had time to take in the device.
  std::chrono::steady_clock::time_point FReady;
};

// How long after KWin has taken the device in the first click waits: KWin
// announces the new pointer to every client, and each takes it in on a round
// trip of its own; a press before then is lost to that client.
inline constexpr std::chrono::milliseconds NewDeviceSettle{100};

}  // namespace tileplayer
