/*
 * Brackets each click of the program's own between BeginOwnMove and EndOwnMove, so that the watch
 * can tell it from the user's moves.
 */
#include "kwin_mouse.h"

#include "kwin_desktop.h"

namespace tileplayer {

TKwinMouse::TKwinMouse(std::shared_ptr<TKwinDesktop> desktop)
    : FDesktop(std::move(desktop)), FPointer(FDesktop->Wayland), FWatch(FDesktop->Bus) {}

void TKwinMouse::ClickAt(int x, int y) {
  FWatch.BeginOwnMove(FPointer.Landing(x, y));
  try {
    FPointer.ClickAt(x, y);
  } catch (...) {
    // Zero patience ends the announced move without waiting for a report.
    FWatch.EndOwnMove(std::chrono::milliseconds(0));
    throw;
  }
  FWatch.EndOwnMove(PointerReportWait);
}

void TKwinMouse::Mark() { FWatch.Mark(); }

bool TKwinMouse::UserInputSinceMark() { return FWatch.MovedSinceMark(); }

}  // namespace tileplayer
