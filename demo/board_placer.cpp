#include "board_placer.h"

#include <QWidget>
#include <QWindow>

namespace tilegame {

namespace {

// Long enough between checks for a window manager to answer a move.
constexpr int CheckIntervalMs = 50;
// Requests before giving up on the target; one is usual.
constexpr int MoveLimit = 4;
// Checks a request is given to be answered before it is made again: a window
// manager kept waiting by a busy machine answers late, not never.
constexpr int AnswerChecks = 10;
// Checks before reporting a window whose origin keeps changing, about 5 s.
constexpr int CheckLimit = 100;

}  // namespace

TWindowPlacing QtPlacing(QWidget& window) {
  const auto origin = [&window]() -> std::optional<QPoint> {
    const QWindow* handle = window.windowHandle();
    if (!handle || !handle->isExposed()) return std::nullopt;
    return window.mapToGlobal(QPoint(0, 0));
  };
  // Both positions count from the frame's corner, so the client's error is the
  // frame's too.
  const auto request = [&window, origin](QPoint target) {
    if (const std::optional<QPoint> now = origin()) window.move(window.pos() + (target - *now));
  };
  return {origin, request};
}

TBoardPlacer::TBoardPlacer(QWidget& window, std::optional<QPoint> target, TWindowPlacing placing)
    : FTarget(target), FPlacing(std::move(placing)) {
  FTimer.setInterval(CheckIntervalMs);
  connect(&FTimer, &QTimer::timeout, this, &TBoardPlacer::Check);
  if (FTarget) window.move(*FTarget);
}

void TBoardPlacer::Start() { FTimer.start(); }

void TBoardPlacer::Check() {
  const std::optional<QPoint> origin = FPlacing.ClientOrigin();
  if (!origin) return;
  ++FChecks;
  // The same origin twice in a row: the window manager has done its placing.
  const bool settled = FLastOrigin == origin;
  FLastOrigin = origin;
  const bool patient = FChecks < CheckLimit;
  if (!settled && patient) return;

  if (FTarget && *origin != *FTarget && patient) {
    if (FMoves > 0 && FChecks - FMovedAtCheck < AnswerChecks) return;
    if (FMoves < MoveLimit) {
      FPlacing.RequestClientOrigin(*FTarget);
      ++FMoves;
      FMovedAtCheck = FChecks;
      FLastOrigin.reset();
      return;
    }
  }
  FTimer.stop();
  if (FTarget && *origin != *FTarget) emit Missed(*FTarget, *origin);
  emit Placed(*origin);
}

}  // namespace tilegame
