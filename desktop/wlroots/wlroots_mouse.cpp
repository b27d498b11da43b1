#include "wlroots_mouse.h"

namespace tileplayer {

TWlrootsMouse::TWlrootsMouse() : FPointer(FConnection), FWatch(FConnection) {}

void TWlrootsMouse::ClickAt(int x, int y) {
  FPointer.ClickAt(x, y);
  // wlroots draws the cursor into the very frames it copies, whatever a copy
  // asks, so a cursor left on the clicked cell would hide its colour from the
  // next pass. Its tip in the layout's far corner hides no cell.
  const TRect extent = FConnection.LayoutExtent();
  FPointer.MoveTo(extent.Right - 1, extent.Bottom - 1);
  FWatch.Mark();
}

void TWlrootsMouse::Mark() { FWatch.Mark(); }

bool TWlrootsMouse::UserInputSinceMark() { return FWatch.ForeignInputSinceMark(); }

}  // namespace tileplayer
