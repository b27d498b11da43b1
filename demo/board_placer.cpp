#include "board_placer.h"

#include <QWidget>
#include <QWindow>

namespace tilegame {

namespace {

// Long enough between checks for a window manager to answer a move.
constexpr int CheckIntervalMs = 50;
// Corrections before giving up on the target; one or two are usual.
constexpr int MoveLimit = 10;
// Checks before reporting a window whose origin keeps changing, about 5 s.
constexpr int CheckLimit = 100;

}  // namespace

TBoardPlacer::TBoardPlacer(QWidget& window, std::optional<QPoint> target)
    : FWindow(window), FTarget(target) {
  FTimer.setInterval(CheckIntervalMs);
  connect(&FTimer, &QTimer::timeout, this, &TBoardPlacer::Check);
  if (FTarget) FWindow.move(*FTarget);
}

void TBoardPlacer::Start() { FTimer.start(); }

void TBoardPlacer::Check() {
  const QWindow* handle = FWindow.windowHandle();
  if (!handle || !handle->isExposed()) return;
  ++FChecks;
  const QPoint origin = FWindow.mapToGlobal(QPoint(0, 0));
  // The same origin twice in a row: the window manager has done its placing.
  const bool settled = FLastOrigin == origin;
  FLastOrigin = origin;
  if (!settled && FChecks < CheckLimit) return;

  if (FTarget && origin != *FTarget && FMoves < MoveLimit && FChecks < CheckLimit) {
    // Both positions count from the frame's corner, so the client's error is
    // the frame's too.
    FWindow.move(FWindow.pos() + (*FTarget - origin));
    ++FMoves;
    FLastOrigin.reset();
    return;
  }
  FTimer.stop();
  if (FTarget && origin != *FTarget) emit Missed(*FTarget, origin);
  emit Placed(origin);
}

}  // namespace tilegame
