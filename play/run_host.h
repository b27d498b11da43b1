// The window a run belongs to, as the run sees it.
#pragma once

#include <optional>

#include "captured_picture.h"
#include "log.h"
#include "message.h"
#include "mouse.h"

namespace tileplayer {

// How a run waits for the game to answer a move.
enum class TPace {
  // The fixed waits: MoveWaitMs after every move, whatever the game does.
  Steady,
  // As long as the game takes to change the board and settle, MoveWaitMs at most.
  Fast,
};

// Where a run reads its board on the screen.
struct TBoardPlace {
  // The board's top-left, in device pixels.
  TPoint Corner;
  // Device pixels per board pixel, as the game draws it (see board_scale.h).
  double Scale = 1;
  bool operator==(const TBoardPlace&) const = default;
};

// What a run needs of the window it belongs to.
class TRunHost {
 public:
  virtual ~TRunHost() = default;
  // Returns where the board the run plays lies: under the picture area, or
  // where the last find left a board that the window could not cover, as long
  // as the window has not moved since; nothing where the window system tells
  // no window its place, and the run must find the board on the screen instead.
  virtual std::optional<TBoardPlace> BoardPlace() = 0;
  // Asks for the window to be minimised and returns once the request is sent.
  virtual void Minimize() = 0;
  // Makes sure the window no longer covers the screen, hiding it if minimising
  // did not take it away. Returns whether it had to hide it.
  virtual bool EnsureOffScreen() = 0;
  // Called when a run ends; `outermost` is false for a run started inside another.
  virtual void RunEnded(bool outermost) = 0;
  // Handles every event queued now, then returns.
  virtual void ProcessMessages() = 0;
  // Returns whether the user has closed the window; the clock a run is given
  // must let a close through while it waits.
  virtual bool CloseRequested() const = 0;
  // Returns the pace the user chose; a run asks once, as it starts.
  virtual TPace Pace() const = 0;
  // Takes `Picture`, a pass's capture with the pixels it sampled painted on
  // it, as the picture area's picture. The screen keeps the capture until the
  // next pass, so it need not be converted before the window is shown.
  virtual void PictureCaptured(const TCapturedPicture& picture) = 0;
  virtual TLog& Log() = 0;
  virtual TMessage& Message() = 0;
};

}  // namespace tileplayer
