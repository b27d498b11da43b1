// The run that the Go button starts: read the board, decide, click, until a
// cell reads 0.
#pragma once

#include <cstdint>

#include "board_types.h"
#include "clock.h"
#include "log.h"
#include "message.h"
#include "mouse.h"
#include "picture.h"
#include "screen_source.h"

namespace tileplayer {

inline constexpr int MinimizeWaitMs = 500;
inline constexpr int ClickGapMs = 200;
inline constexpr int MoveWaitMs = 2500;

// The line a run logs when it ends because the user moved the pointer.
inline constexpr const char* PointerMovedText =
    "Stopped: the pointer was moved away from the last click.";

// What a run needs of the window it belongs to.
class TRunHost {
 public:
  virtual ~TRunHost() = default;
  // Returns where the picture area's top-left is on the screen, in device pixels.
  virtual TPoint ImageScreenOrigin() = 0;
  // Asks for the window to be minimised and returns once the request is sent.
  virtual void Minimise() = 0;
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
  // Returns the picture area's 400 x 400 picture, created on first use.
  virtual TPicture& Picture() = 0;
  // Returns the first pixel of the picture, rows `PictureStride()` words apart.
  virtual std::uint32_t* PictureBits() = 0;
  virtual int PictureStride() = 0;
  // Shows the picture again after its pixels have changed.
  virtual void PictureChanged() = 0;
  virtual TLog& Log() = 0;
  virtual TMessage& Message() = 0;
};

// What runs share with each other, nested ones included.
struct TRunShared {
  // How many runs are under way, one inside the other.
  int Depth = 0;
  // How many runs have begun, and how many of them the user stopped with the
  // mouse, so that a run can tell what happened inside its round of events.
  int Begun = 0;
  int StoppedByPointer = 0;
};

// Returns the square of the screen under a picture area whose top-left is at `origin`.
TRect CaptureRectAt(TPoint origin);
// Returns the screen point of the centre of cell (`column`, `row`) of `CaptureRect`.
TPoint CellScreenPoint(const TRect& CaptureRect, int column, int row);

// One run, from the press of Go until a cell reads 0, the user takes the mouse
// back or closes the window. Before every click the pointer must lie where the
// run's last click left it, or for its first click where it was when the
// passes began; closing the not-found message sets that place anew. A close
// seen in any wait ends the run before its next click. Errors of the screen or
// the mouse propagate.
void PlayRun(TRunHost& Host, TScreenSource& Screen, TMouse& Mouse, TClock& Clock,
             TRunShared& Shared);

}  // namespace tileplayer
