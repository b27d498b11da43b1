#include "gnome_mouse.h"

#include <string>
#include <thread>

#include "desktop_error.h"
#include "gnome_desktop.h"

namespace tileplayer {

TGnomeMouse::TGnomeMouse(std::shared_ptr<TGnomeDesktop> desktop) : FDesktop(std::move(desktop)) {
  // Mutter makes the virtual pointer on the first request that needs it; made
  // now, the windows have it long before the first click.
  FDesktop->Session.NudgePointer();
  const auto asked = std::chrono::steady_clock::now();
  for (auto waited = asked; !FDesktop->Stream.Pointer() && waited - asked < PointerEchoWait;
       waited = std::chrono::steady_clock::now())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  FPointerReady = std::chrono::steady_clock::now() + NewPointerSettle;
  Mark();
}

void TGnomeMouse::ClickAt(int x, int y) {
  std::this_thread::sleep_until(FPointerReady);
  const TPoint point{x, y};
  const std::uint64_t since = FDesktop->Stream.PointerPlaces();
  FDesktop->Session.MovePointer(x, y);
  FMarked = point;
  // Mutter takes the request before its input thread moves the pointer, and
  // its metadata comes a frame interval and a delivery later, a second and
  // more on a busy machine: the press waits for the echo, so that it lands
  // where the motion went and a late echo never reads as the user's move.
  const TPointerEcho echo = FDesktop->Stream.WaitForEcho(
      point, since, TPipeWireStream::TClock::now() + InputSettle, PointerEchoWait);
  // The user's hand has the pointer: no press where it is now; the run sees
  // the move at its next look.
  if (echo == TPointerEcho::Elsewhere) return;
  if (echo == TPointerEcho::Silent) {
    // Without the stream the run could not tell the user's hand from its own.
    FDesktop->Stream.EnsureLinked();
    throw TDesktopError("Mutter's screen cast did not show the pointer at " + std::to_string(x) +
                        ", " + std::to_string(y) + " within " +
                        std::to_string(PointerEchoWait.count() / 1000) + " s of its move");
  }
  FDesktop->Session.PressButton(LeftButtonCode, true);
  FDesktop->Session.PressButton(LeftButtonCode, false);
}

void TGnomeMouse::Mark() { FMarked = FDesktop->Stream.Pointer(); }

bool TGnomeMouse::UserInputSinceMark() {
  // A stream that sends nothing any more keeps the last place it sent.
  FDesktop->Stream.EnsureLinked();
  const std::optional<TPoint> now = FDesktop->Stream.Pointer();
  if (!now) return false;
  if (!FMarked) {
    // The first place Mutter sends is where the user left the pointer.
    FMarked = now;
    return false;
  }
  return *now != *FMarked;
}

}  // namespace tileplayer
