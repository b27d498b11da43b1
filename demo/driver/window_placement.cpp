#include "window_placement.h"

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "demo_clock.h"
#include "driver_error.h"
#include "x_windows.h"

namespace tiledemo {

namespace {

constexpr int MostTries = 5;
// Window managers start a drag only past a threshold of a few pixels, so a
// small correction goes out this far and comes back.
constexpr int DetourOffset = 32;
constexpr int DragSteps = 6;
// A user's hand takes time between motions; the window manager gets it too.
constexpr milliseconds StepPause(15);

// Holds the left button down, and lets go on every way out, so that a drag
// that fails half-way never leaves the button pressed.
class THeldButton {
 public:
  explicit THeldButton(TXPointer& pointer) : Pointer_(pointer) { Pointer_.Press(); }
  ~THeldButton() {
    if (Held_) {
      try {
        Pointer_.Release();
      } catch (const TDriverError&) {
        // The error that ended the drag is the one worth reporting.
      }
    }
  }
  THeldButton(const THeldButton&) = delete;
  THeldButton& operator=(const THeldButton&) = delete;

  void Release() {
    Held_ = false;
    Pointer_.Release();
  }

 private:
  TXPointer& Pointer_;
  bool Held_ = true;
};

TScreenPoint Plus(TScreenPoint a, TScreenPoint b) { return {a.X + b.X, a.Y + b.Y}; }

std::string Text(TScreenPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

int ClientWidth(TXConnection& x, Window client) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x.Handle(), client, &attributes)) x.Fail("XGetWindowAttributes");
  x.Check("XGetWindowAttributes");
  return attributes.width;
}

void Drag(TXConnection& x, TXPointer& pointer, Window client, TScreenPoint delta) {
  const auto frame = FrameExtents(x, client);
  if (!frame || frame->Top <= 0)
    throw TDriverError(
        "the window manager shows no title bar on the player's window to drag it by");
  const TScreenPoint origin = ClientOrigin(x, client);
  // Middle of the title bar's height, left of its centre: clear of the
  // buttons at either end.
  const TScreenPoint grab{origin.X + ClientWidth(x, client) / 3, origin.Y - frame->Top / 2};
  const TScreenPoint drop = Plus(grab, delta);

  std::vector<TScreenPoint> stops;
  if (std::abs(delta.X) < DetourOffset && std::abs(delta.Y) < DetourOffset) {
    const int dx = drop.X + DetourOffset < x.ScreenWidth() ? DetourOffset : -DetourOffset;
    const int dy = drop.Y + DetourOffset < x.ScreenHeight() ? DetourOffset : -DetourOffset;
    stops.push_back(Plus(drop, {dx, dy}));
  }
  stops.push_back(drop);

  pointer.MoveTo(grab);
  std::this_thread::sleep_for(StepPause);
  THeldButton held(pointer);
  TScreenPoint from = grab;
  for (const TScreenPoint to : stops) {
    for (int step = 1; step <= DragSteps; ++step) {
      pointer.MoveTo({from.X + (to.X - from.X) * step / DragSteps,
                      from.Y + (to.Y - from.Y) * step / DragSteps});
      std::this_thread::sleep_for(StepPause);
    }
    from = to;
  }
  held.Release();
}

void MoveDirectly(TXConnection& x, Window client, TScreenPoint delta) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x.Handle(), client, &attributes)) x.Fail("XGetWindowAttributes");
  XMoveWindow(x.Handle(), client, attributes.x + delta.X, attributes.y + delta.Y);
  x.Sync("XMoveWindow");
}

}  // namespace

TScreenPoint WaitUntilSettled(TXConnection& x, Window client, TScreenPoint target) {
  constexpr milliseconds Poll(20);
  constexpr milliseconds QuietTime(400);
  const TTimePoint deadline = After(milliseconds(3000));
  TScreenPoint last = ClientOrigin(x, client);
  TTimePoint lastChange = TClock::now();
  while (last != target && TClock::now() < deadline && TClock::now() - lastChange < QuietTime) {
    std::this_thread::sleep_for(Poll);
    const TScreenPoint now = ClientOrigin(x, client);
    if (now != last) lastChange = TClock::now();
    last = now;
  }
  return last;
}

int LayClientOriginOn(TXConnection& x, TXPointer& pointer, Window client, TScreenPoint target) {
  const bool managed = HasWindowManager(x);
  TScreenPoint origin = ClientOrigin(x, client);
  for (int tries = 1; tries <= MostTries; ++tries) {
    const TScreenPoint delta{target.X - origin.X, target.Y - origin.Y};
    if (managed) {
      Drag(x, pointer, client, delta);
    } else {
      MoveDirectly(x, client, delta);
    }
    origin = WaitUntilSettled(x, client, target);
    if (origin == target) return tries;
  }
  throw TDriverError("cannot lay the player's picture area on the board at " + Text(target) +
                     ": after " + std::to_string(MostTries) + " tries it lies at " + Text(origin));
}

}  // namespace tiledemo
