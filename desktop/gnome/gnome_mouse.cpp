#include "gnome_mouse.h"

#include <thread>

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
  FDesktop->Session.MovePointer(x, y);
  // Mutter takes the request before its input thread moves the pointer: the
  // metadata's echo shows that the press will land where the motion went, and
  // keeps a late echo from reading as the user's own move.
  FDesktop->Stream.WaitForPointer({x, y}, PointerEchoWait);
  // Without the stream the run could not tell the user's hand from its own:
  // no press follows a lost link.
  FDesktop->Stream.EnsureLinked();
  FDesktop->Session.PressButton(LeftButtonCode, true);
  FDesktop->Session.PressButton(LeftButtonCode, false);
  FMarked = TPoint{x, y};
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
