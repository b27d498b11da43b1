// The rules a correct player keeps while playing the game, checked against
// what both programs wrote.
#pragma once

#include <string>
#include <vector>

#include "play_record.h"

namespace tiledemo {

// The pace the player was started in, and what it promises between moves.
struct TPlayPace {
  // The player was started with --fast.
  bool Fast = false;
  // How long the game animates each good move (its --animate).
  int AnimateMs = 0;
  // Returns the least time from a move's last click to the next move's first:
  // MoveWaitMs in the steady pace; in the fast one the game's animation, then
  // SettleMs of a still board.
  int LeastMoveGapMs() const;
};

// Checks a play meant to run to the game's end after `moves` good moves: every
// move good; every click on the corner the player chose (top-left, top-right,
// bottom-left, bottom-right); the player's waits between clicks, in X server
// time, as `pace` sets them; no click after the end; and the player's output
// made of `moves` passes with a rectangle each, then the ten rows of the grey
// board, after the fast pace's line where `pace` is fast. A press time may fall
// short of the player's wait by `stampSlackMs`, where the window system stamps
// presses as it reads them rather than as they were sent. Returns one message
// per fault; none for a faultless play.
std::vector<std::string> CheckFullPlay(const TPlayRecord& record, int moves, int stampSlackMs = 0,
                                       const TPlayPace& pace = {});

// Checks what any demo play must show at its end: the game over, no move
// failed, and no click after the end. Returns one message per fault.
std::vector<std::string> CheckPlainPlay(const TPlayRecord& record);

// Checks a play in which the demo moved the pointer away after `movesBefore`
// good moves: the moves until then as CheckFullPlay checks them, then no click
// at all, and the player's output ending with its line about the pointer right
// after its last rectangle; press times and the pace as CheckFullPlay takes
// them. Returns one message per fault; none for a faultless play.
std::vector<std::string> CheckStopByPointer(const TPlayRecord& record, int movesBefore,
                                            int stampSlackMs = 0, const TPlayPace& pace = {});

}  // namespace tiledemo
