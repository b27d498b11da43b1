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
    : Window_(window), Target_(target) {
  Timer_.setInterval(CheckIntervalMs);
  connect(&Timer_, &QTimer::timeout, this, &TBoardPlacer::Check);
  if (Target_) Window_.move(*Target_);
}

void TBoardPlacer::Start() { Timer_.start(); }

void TBoardPlacer::Check() {
  const QWindow* handle = Window_.windowHandle();
  if (!handle || !handle->isExposed()) return;
  ++Checks_;
  const QPoint origin = Window_.mapToGlobal(QPoint(0, 0));
  // The same origin twice in a row: the window manager has done its placing.
  const bool settled = LastOrigin_ == origin;
  LastOrigin_ = origin;
  if (!settled && Checks_ < CheckLimit) return;

  if (Target_ && origin != *Target_ && Moves_ < MoveLimit && Checks_ < CheckLimit) {
    // Both positions count from the frame's corner, so the client's error is
    // the frame's too.
    Window_.move(Window_.pos() + (*Target_ - origin));
    ++Moves_;
    LastOrigin_.reset();
    return;
  }
  Timer_.stop();
  if (Target_ && origin != *Target_) emit Missed(*Target_, origin);
  emit Placed(origin);
}

}  // namespace tilegame
