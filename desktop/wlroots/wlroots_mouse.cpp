#include "wlroots_mouse.h"

#include <limits>

#include "board_types.h"

namespace tileplayer {

TWlrootsMouse::TWlrootsMouse() : FPointer(FConnection), FWatch(FConnection) {}

void TWlrootsMouse::ClickAt(int x, int y) {
  FPointer.ClickAt(x, y);
  // wlroots draws the cursor into the very frames it copies, whatever a copy
  // asks, so a cursor left on the clicked cell would hide its color from the
  // next pass. Half a pitch down and right its tip lies in the gap between
  // tiles, and the arrow, which grows down and right from it, ends before the
  // next cell's center.
  FPointer.MoveTo(x + CellPitch / 2, y + CellPitch / 2);
  FWatch.Mark();
}

void TWlrootsMouse::Mark() { FWatch.Mark(); }

void TWlrootsMouse::MoveOutOfSight() {
  // A cursor grows down and right from its tip, so from the layout's last
  // pixel it shows a few pixels at most, in a corner where a board has no
  // tile. The pointer clamps a point past the layout to that corner, however
  // the outputs lie.
  FPointer.MoveTo(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
  FWatch.Mark();
}

bool TWlrootsMouse::UserInputSinceMark() { return FWatch.ForeignInputSinceMark(); }

}  // namespace tileplayer
