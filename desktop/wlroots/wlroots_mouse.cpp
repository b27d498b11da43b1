#include "wlroots_mouse.h"

#include "board_types.h"

namespace tileplayer {

TWlrootsMouse::TWlrootsMouse() : FPointer(FConnection), FWatch(FConnection) {}

void TWlrootsMouse::ClickAt(int x, int y) {
  FPointer.ClickAt(x, y);
  // wlroots draws the cursor into the very frames it copies, whatever a copy
  // asks, so a cursor left on the clicked cell would hide its color from the
  // next pass. Half a pitch down and right its tip lies in the gap between
  // tiles, and the arrow, which grows down and right from it, ends before the
  // next cell's center. It stays on the game's window: sway 1.7 loses the
  // presses that follow when the pointer leaves an XWayland window and comes
  // back.
  FPointer.MoveTo(x + CellPitch / 2, y + CellPitch / 2);
  FWatch.Mark();
}

void TWlrootsMouse::Mark() { FWatch.Mark(); }

bool TWlrootsMouse::UserInputSinceMark() { return FWatch.ForeignInputSinceMark(); }

}  // namespace tileplayer
