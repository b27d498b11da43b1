#include "wlroots_mouse.h"

namespace tileplayer {

TWlrootsMouse::TWlrootsMouse() : FPointer(FConnection), FWatch(FConnection) {}

void TWlrootsMouse::ClickAt(int x, int y) {
  FPointer.ClickAt(x, y);
  FWatch.Mark();
}

void TWlrootsMouse::Mark() { FWatch.Mark(); }

bool TWlrootsMouse::UserInputSinceMark() { return FWatch.ForeignInputSinceMark(); }

}  // namespace tileplayer
