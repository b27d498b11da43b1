#include "play_run.h"

#include <optional>
#include <string>
#include <vector>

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

// The rows of a read, held back until it is known whether the read decides
// the pass or a second look replaces it.
class THeldLines final : public TLog {
 public:
  void AppendLine(const std::string& line) override { FLines.push_back(line); }
  // Appends the held lines to `log` and forgets them.
  void MoveTo(TLog& log) {
    for (const std::string& line : FLines) log.AppendLine(line);
    FLines.clear();
  }
  void Clear() { FLines.clear(); }

 private:
  std::vector<std::string> FLines;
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

std::vector<TPoint> BoardSamplePixels(double scale) {
  std::vector<TPoint> pixels;
  for (int row = 1; row <= GridSize; ++row)
    for (int column = 1; column <= GridSize; ++column)
      pixels.push_back(
          {ScaledPixel(CellCenter(column), scale), ScaledPixel(CellCenter(row), scale)});
  return pixels;
}

void PlayRun(TRunHost& host, TScreenSource& screen, TMouse& mouse, TClock& clock,
             TRunShared& shared) {
  TRunScope scope(host, shared);
  const TPace pace = host.Pace();
  if (pace == TPace::Fast) host.Log().AppendLine(PlayingFastText);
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
    // more, on the screen once it has settled, as the first capture of a run
    // waits for it.
    if (location.Status == TLocateStatus::None)
      location = LocateBoardOnSettledScreen(screen, copy, clock, SettleWaitMs,
                                            [&] { return host.CloseRequested(); });
    if (host.CloseRequested()) return;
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

  // The user's stop, as a settled capture asks for it: it logs nothing, so
  // that the pass's own checks tell the user.
  const auto stopWanted = [&] { return host.CloseRequested() || mouse.UserInputSinceMark(); };
  // Only the pixels a read samples count: a pointer that a compositor draws
  // into its copies moves with every click, and would pass for the game's
  // answer.
  const std::vector<TPoint> watched = BoardSamplePixels(scale);
  const auto settledCapture = [&](bool afterChange, int deadlineMs) {
    return screen.CaptureSettled(CaptureRect, {watched, afterChange, deadlineMs}, clock,
                                 stopWanted);
  };

  TCapturedPicture picture(screen, scale);
  std::optional<TRect> CornerRect;
  THeldLines rows;
  // The wait for the game's answer to a move: the fixed one, or in the fast
  // pace until the pixels the pass read have changed and settled. Returns
  // whether it left a capture the next pass may read.
  const auto awaitGame = [&] {
    if (pace == TPace::Steady) {
      clock.Sleep(MoveWaitMs);
      return false;
    }
    return settledCapture(true, MoveWaitMs) == TSettleOutcome::Settled;
  };
  // The first capture waits for the square to settle: without a compositor
  // the game repaints what the window covered only when it gets to it, which
  // on a busy machine takes longer than MinimizeWaitMs. `captured` says
  // whether the screen's last capture is a settled one that the next pass
  // may read as its own.
  bool captured = settledCapture(false, SettleWaitMs) == TSettleOutcome::Settled;
  for (;;) {
    // Checked before the capture too, so that a move made during the wait is
    // not forgiven by a not-found message that this pass would bring up.
    if (pointerTaken() || host.CloseRequested()) return;
    // Only the sampled pixels are converted; the whole picture waits until
    // the window shows it.
    if (!captured) screen.Capture(CaptureRect);
    captured = false;
    picture.ClearPaint();
    ReadBoard(picture, rows);
    if (BoardHasZero()) {
      // A board not painted again yet, or a grey step of a game's animation,
      // reads 0 as well as the end does: the stop must hold a second later,
      // on a settled screen. A settled capture lasts SettleMs at least.
      clock.Sleep(StopConfirmMs - SettleMs);
      if (host.CloseRequested() || settledCapture(false, SettleWaitMs) == TSettleOutcome::Stopped) {
        // The user ended the run meanwhile; the read that had a 0 is the last.
        rows.MoveTo(host.Log());
        host.PictureCaptured(picture);
        pointerTaken();
        return;
      }
      rows.Clear();
      picture.ClearPaint();
      ReadBoard(picture, rows);
    }
    rows.MoveTo(host.Log());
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
        if (i < 3)
          clock.Sleep(ClickGapMs);
        else
          captured = awaitGame();
        if (host.CloseRequested()) return;
      }
    } else {
      // Nothing found yet in this run: nothing to click, but the board is
      // given the same time to change as after a move.
      captured = awaitGame();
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
      // That run's captures replaced this one's.
      captured = false;
    }
  }
}

}  // namespace tileplayer
