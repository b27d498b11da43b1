#include "play_run.h"

#include "board_grid.h"
#include "rectangle_finder.h"

namespace tileplayer {

namespace {

// Restores the window when a run ends in any way, an error included.
class TRunScope {
 public:
  TRunScope(TRunHost& host, TRunShared& shared) : Host_(host), Shared_(shared) { ++Shared_.Depth; }
  ~TRunScope() {
    --Shared_.Depth;
    Host_.RunEnded(Shared_.Depth == 0);
  }
  TRunScope(const TRunScope&) = delete;
  TRunScope& operator=(const TRunScope&) = delete;

 private:
  TRunHost& Host_;
  TRunShared& Shared_;
};

}  // namespace

TRect CaptureRectAt(TPoint origin) {
  return {origin.X, origin.Y, origin.X + CaptureSize, origin.Y + CaptureSize};
}

TPoint CellScreenPoint(const TRect& CaptureRect, int column, int row) {
  return {CaptureRect.Left + CellCentre(column), CaptureRect.Top + CellCentre(row)};
}

void PlayRun(TRunHost& Host, TScreenSource& Screen, TMouse& Mouse, TClock& Clock,
             TRunShared& Shared) {
  TRunScope scope(Host, Shared);
  // Where the picture area lies is read before the window goes away, and holds
  // for the whole run.
  const TRect CaptureRect = CaptureRectAt(Host.ImageScreenOrigin());
  Host.Minimise();
  Clock.Sleep(MinimizeWaitMs);
  // A window hidden only now leaves the game the same time to repaint what it
  // covered as minimising would have.
  if (Host.EnsureOffScreen()) Clock.Sleep(MinimizeWaitMs);

  TCapturedPicture picture(Screen);
  std::optional<TRect> CornerRect;
  for (;;) {
    // A pointer that is not where the last click left it means the user has
    // taken the mouse back.
    if (Shared.LastClick && Mouse.CursorPos() != *Shared.LastClick) {
      Host.Log().AppendLine(PointerMovedText);
      return;
    }
    // Only the sampled pixels are converted; the whole picture waits until
    // the window shows it.
    Screen.Capture(CaptureRect);
    picture.ClearPaint();
    ReadBoard(picture, Host.Log());
    Host.PictureCaptured(picture);
    if (BoardHasZero()) return;

    TRect found = CornerRect.value_or(TRect{});
    if (FindRectangle(found, Host.Message())) CornerRect = found;
    // The message's own event loop may have delivered a close.
    if (Host.CloseRequested()) return;

    if (CornerRect) {
      Host.Log().AppendLine(CornerRectLine(*CornerRect));
      const TRect& c = *CornerRect;
      const TPoint corners[] = {
          CellScreenPoint(CaptureRect, c.Left, c.Top),
          CellScreenPoint(CaptureRect, c.Right, c.Top),
          CellScreenPoint(CaptureRect, c.Left, c.Bottom),
          CellScreenPoint(CaptureRect, c.Right, c.Bottom),
      };
      for (int i = 0; i < 4; ++i) {
        Mouse.ClickAt(corners[i].X, corners[i].Y);
        Shared.LastClick = corners[i];
        Clock.Sleep(i < 3 ? ClickGapMs : MoveWaitMs);
      }
    } else {
      // Nothing found yet in this run: nothing to click, but the board is
      // given the same time to change as after a move.
      Clock.Sleep(MoveWaitMs);
    }

    Host.ProcessMessages();
    if (Host.CloseRequested()) return;
  }
}

}  // namespace tileplayer
