// What a run promises those who watch it from outside, as the demo driver
// does: the board it reads, the waits it keeps and the line it stops with.
// Whoever checks a run takes them from here and copies none.
#pragma once

#include "board_types.h"

namespace tileplayer {

// From hiding the window to the first capture, so that the desktop has
// repainted what the window covered.
inline constexpr int MinimizeWaitMs = 500;
// Between the clicks of one move: a game needs them to register each click.
inline constexpr int ClickGapMs = 200;
// After a move's last click, so that the game has redrawn the board.
inline constexpr int MoveWaitMs = 2500;

// The line a run logs when it ends because the user moved the pointer.
inline constexpr const char* PointerMovedText =
    "Stopped: the pointer was moved away from the last click.";
// The line a find logs when the screen shows no single board; a board found is
// logged as "board at X Y".
inline constexpr const char* NoBoardFoundText = "no board found";

}  // namespace tileplayer
