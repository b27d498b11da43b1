// What a run promises those who watch it from outside, as the demo driver
// does: the board it reads, the waits it keeps and the lines it logs.
// Whoever checks a run takes them from here and copies none.
#pragma once

#include "board_types.h"

namespace tileplayer {

// From hiding the window to the first capture, so that the desktop has
// repainted what the window covered.
inline constexpr int MinimizeWaitMs = 500;
// Between the clicks of one move: a game needs them to register each click.
inline constexpr int ClickGapMs = 200;
// After a move's last click, so that the game has redrawn the board; in the
// fast pace the longest wait for the game to change the board and settle.
inline constexpr int MoveWaitMs = 2500;
// How long the pixels a run reads must stay unchanged for the square to count
// as settled: longer than a game's animation holds one step. The fast pace
// reads the board only once it has changed after a move and then settled.
inline constexpr int SettleMs = 150;
// The longest the first capture of a run waits, after MinimizeWaitMs, for the
// game to finish repainting what the window covered; and the longest a
// capture that confirms a stop waits for the square to settle.
inline constexpr int SettleWaitMs = 2000;
// The least time between a read that holds a 0 and the read that confirms it;
// only the confirming read's rows are logged.
inline constexpr int StopConfirmMs = 1000;

// The line a run logs when it ends because the user moved the pointer.
inline constexpr const char* PointerMovedText =
    "Stopped: the pointer was moved away from the last click.";
// The line a run in the fast pace logs as it starts, before anything else.
inline constexpr const char* PlayingFastText =
    "Playing fast: each pass follows as soon as the board has settled.";
// The line a find logs when the screen shows no single board; a board found is
// logged as "board at X Y".
inline constexpr const char* NoBoardFoundText = "no board found";

}  // namespace tileplayer
