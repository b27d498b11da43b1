#include "play_run.h"

#include <optional>

#include "board_finder.h"
#include "board_grid.h"
#include "board_scale.h"
#include "rectangle_finder.h"

namespace tileplayer {

namespace {

// Restores the window when a run ends in any way, an error included.
class TRunScope {
 public:
  TRunScope(TRunHost& host, TRunShared& shared) : FHost(host), FShared(shared) {
    ++FShared.Depth;
    ++FShared.Begun;
  }
  ~TRunScope() {
    --FShared.Depth;
    FHost.RunEnded(FShared.Depth == 0);
  }
  TRunScope(const TRunScope&) = delete;
  TRunScope& operator=(const TRunScope&) = delete;

 private:
  TRunHost& FHost;
  TRunShared& FShared;
};

}  // namespace

TRect CaptureRectAt(TPoint origin, double scale) {
  const int side = ScaledCaptureSize(scale);
  return {origin.X, origin.Y, origin.X + side, origin.Y + side};
}

TPoint CellScreenPoint(const TRect& CaptureRect, int column, int row, double scale) {
  return {CaptureRect.Left + ScaledPixel(CellCenter(column), scale),
          CaptureRect.Top + ScaledPixel(CellCenter(row), scale)};
}

void PlayRun(TRunHost& host, TScreenSource& screen, TMouse& mouse, TClock& clock,
             TRunShared& shared) {
  TRunScope scope(host, shared);
  // Where the board lies is read before the window goes away, and holds for
  // the whole run.
  const std::optional<TBoardPlace> place = host.BoardPlace();
  host.Minimize();
  clock.Sleep(MinimizeWaitMs);
  if (host.CloseRequested()) return;
  // A window hidden only now leaves the game the same time to repaint what it
  // covered as minimizing would have.
  if (host.EnsureOffScreen()) {
    clock.Sleep(MinimizeWaitMs);
    if (host.CloseRequested()) return;
  }
  TRect CaptureRect;
  double scale = 1;
  if (place) {
    scale = place->Scale;
    CaptureRect = CaptureRectAt(place->Corner, scale);
  } else {
    // The window system keeps the window's place to itself; the board is
    // wherever the screen shows one. The pointer still rests where Go was
    // pressed, over the game where the window lay over it.
    mouse.MoveOutOfSight();
    TScreenCopy copy;
    TBoardLocation location = LocateBoardOnScreen(screen, copy);
    // Such a compositor may animate the window's leaving, and a busy one holds
    // each frame up to a second: the first frame after the wait may still show
    // part of the window over the board. A board not found is looked for once
    // more, in a frame made after that first look.
    if (location.Status == TLocateStatus::None) location = LocateBoardOnScreen(screen, copy);
    if (location.Status != TLocateStatus::Found) {
      host.Log().AppendLine(NoBoardFoundText);
      // Nothing can lay the window on the one to play: the user must choose.
      if (location.Status == TLocateStatus::Ambiguous)
        host.Log().AppendLine(SeveralBoardsInSightText);
      return;
    }
    host.Log().AppendLine(BoardAtLine(location.X, location.Y));
    CaptureRect = CaptureRectAt({location.X, location.Y});
  }

  // The pointer belongs where this run put it last. Only this run's own clicks
  // count: the pointer of a run started after another, or inside it, rests
  // wherever the user pressed Go.
  mouse.Mark();
  const auto pointerTaken = [&] {
    if (!mouse.UserInputSinceMark()) return false;
    host.Log().AppendLine(PointerMovedText);
    ++shared.StoppedByPointer;
    return true;
  };

  TCapturedPicture picture(screen, scale);
  std::optional<TRect> CornerRect;
  for (;;) {
    // Checked before the capture too, so that a move made during the wait is
    // not forgiven by a not-found message that this pass would bring up.
    if (pointerTaken()) return;
    // Only the sampled pixels are converted; the whole picture waits until
    // the window shows it.
    screen.Capture(CaptureRect);
    picture.ClearPaint();
    ReadBoard(picture, host.Log());
    host.PictureCaptured(picture);
    if (BoardHasZero()) return;

    TRect found = CornerRect.value_or(TRect{});
    if (FindRectangle(found, host.Message())) {
      CornerRect = found;
    } else {
      // Closing the message answers the program; it is not taking the mouse
      // back, though the user may have moved the pointer to do it.
      mouse.Mark();
    }
    // The message's own event loop may have delivered a close.
    if (host.CloseRequested()) return;

    if (CornerRect) {
      host.Log().AppendLine(CornerRectLine(*CornerRect));
      const TRect& c = *CornerRect;
      const TPoint corners[] = {
          CellScreenPoint(CaptureRect, c.Left, c.Top, scale),
          CellScreenPoint(CaptureRect, c.Right, c.Top, scale),
          CellScreenPoint(CaptureRect, c.Left, c.Bottom, scale),
          CellScreenPoint(CaptureRect, c.Right, c.Bottom, scale),
      };
      for (int i = 0; i < 4; ++i) {
        // A hand on the mouse between two clicks of a move would otherwise
        // be overruled by the next click.
        if (pointerTaken()) return;
        mouse.ClickAt(corners[i].X, corners[i].Y);
        clock.Sleep(i < 3 ? ClickGapMs : MoveWaitMs);
        if (host.CloseRequested()) return;
      }
    } else {
      // Nothing found yet in this run: nothing to click, but the board is
      // given the same time to change as after a move.
      clock.Sleep(MoveWaitMs);
      if (host.CloseRequested()) return;
    }

    const int begun = shared.Begun;
    const int stopped = shared.StoppedByPointer;
    host.ProcessMessages();
    if (host.CloseRequested()) return;
    if (shared.Begun != begun) {
      // A run started by Go inside this round has moved the pointer. The user
      // who stopped that one with the mouse wants this one stopped too;
      // otherwise this run goes on from where the pointer is now.
      if (shared.StoppedByPointer != stopped) return;
      mouse.Mark();
    }
  }
}

}  // namespace tileplayer
