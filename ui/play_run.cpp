#include "play_run.h"

#include <optional>

#include "board_grid.h"
#include "rectangle_finder.h"

namespace tileplayer {

namespace {

// Restores the window when a run ends in any way, an error included.
class TRunScope {
 public:
  TRunScope(TRunHost& host, TRunShared& shared) : Host_(host), Shared_(shared) {
    ++Shared_.Depth;
    ++Shared_.Begun;
  }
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
  if (Host.CloseRequested()) return;
  // A window hidden only now leaves the game the same time to repaint what it
  // covered as minimising would have.
  if (Host.EnsureOffScreen()) {
    Clock.Sleep(MinimizeWaitMs);
    if (Host.CloseRequested()) return;
  }

  // The pointer belongs where this run put it last. Only this run's own clicks
  // count: the pointer of a run started after another, or inside it, rests
  // wherever the user pressed Go.
  TPoint pointer = Mouse.CursorPos();
  const auto pointerTaken = [&] {
    if (Mouse.CursorPos() == pointer) return false;
    Host.Log().AppendLine(PointerMovedText);
    ++Shared.StoppedByPointer;
    return true;
  };

  std::optional<TRect> CornerRect;
  for (;;) {
    // Checked before the capture too, so that a move made during the wait is
    // not forgiven by a not-found message that this pass would bring up.
    if (pointerTaken()) return;
    Screen.CopyRect(CaptureRect, Host.PictureBits(), Host.PictureStride());
    Host.PictureChanged();
    ReadBoard(Host.Picture(), Host.Log());
    if (BoardHasZero()) return;

    TRect found = CornerRect.value_or(TRect{});
    if (FindRectangle(found, Host.Message())) {
      CornerRect = found;
    } else {
      // Closing the message answers the program; it is not taking the mouse
      // back, though the user may have moved the pointer to do it.
      pointer = Mouse.CursorPos();
    }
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
        // A hand on the mouse between two clicks of a move would otherwise
        // be overruled by the next click.
        if (pointerTaken()) return;
        Mouse.ClickAt(corners[i].X, corners[i].Y);
        pointer = corners[i];
        Clock.Sleep(i < 3 ? ClickGapMs : MoveWaitMs);
        if (Host.CloseRequested()) return;
      }
    } else {
      // Nothing found yet in this run: nothing to click, but the board is
      // given the same time to change as after a move.
      Clock.Sleep(MoveWaitMs);
      if (Host.CloseRequested()) return;
    }

    const int begun = Shared.Begun;
    const int stopped = Shared.StoppedByPointer;
    Host.ProcessMessages();
    if (Host.CloseRequested()) return;
    if (Shared.Begun != begun) {
      // A run started by Go inside this round has moved the pointer. The user
      // who stopped that one with the mouse wants this one stopped too;
      // otherwise this run goes on from where the pointer is now.
      if (Shared.StoppedByPointer != stopped) return;
      pointer = Mouse.CursorPos();
    }
  }
}

}  // namespace tileplayer
