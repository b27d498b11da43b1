// The run that the Go button starts: read the board, decide, click, until a
// cell reads 0.
#pragma once

#include <cstdint>
#include <vector>

#include "board_types.h"
#include "clock.h"
#include "mouse.h"
#include "run_constants.h"
#include "run_host.h"
#include "screen_source.h"

namespace tileplayer {

// What runs share with each other, nested ones included.
struct TRunShared {
  // How many runs are under way, one inside the other.
  int Depth = 0;
  // How many runs have begun, and how many of them the user stopped with the
  // mouse, so that a run can tell what happened inside its round of events.
  int Begun = 0;
  int StoppedByPointer = 0;
};

// Returns the square of the screen that a board with its top-left at `origin`,
// drawn at `scale`, covers: under a picture area there at 1.
TRect CaptureRectAt(TPoint origin, double scale = 1);
// Returns the screen point of the centre of cell (`column`, `row`) of the board
// of `CaptureRect`, drawn at `scale`.
TPoint CellScreenPoint(const TRect& CaptureRect, int column, int row, double scale = 1);
// Returns the pixels of a captured square of a board drawn at `scale` that a
// read samples, counted from its top-left, row after row: all that a run
// watches while the square settles.
std::vector<TPoint> BoardSamplePixels(double scale = 1);

// One run, from the press of Go until a cell reads 0 twice, at least
// StopConfirmMs apart, the user takes the mouse back or closes the window. The
// first capture, and the one that confirms a 0, wait for the square to settle.
// In the fast pace the wait after a move lasts until the game has changed the
// board and it has settled. Before every click the pointer must lie where the
// run's last click left it, or for its first click where it was when the
// passes began; closing the not-found message sets that place anew. A close
// seen in any wait ends the run before its next click. Errors of the screen or
// the mouse propagate.
void PlayRun(TRunHost& host, TScreenSource& screen, TMouse& mouse, TClock& clock,
             TRunShared& shared);

}  // namespace tileplayer
