// The lines tilegame writes on standard output, one per event.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "tiles.h"

namespace tiledemo {

// "board at X Y": where the board's top-left lies on the screen, once placed.
struct TBoardAt {
  int X = 0;
  int Y = 0;
};

// "click X Y C R T": a press at board pixel X,Y on tile C,R (none between
// tiles) at X server time T in milliseconds.
struct TGameClick {
  int X = 0;
  int Y = 0;
  std::optional<TTile> Tile;
  std::uint64_t Time = 0;
};

// "move ok L T R B": four clicks that made a good move.
struct TMoveOk {
  TTileRect Rect;
};

// "move failed": four clicks that made no good move.
struct TMoveFailed {};

// "game over good G failed F": the end, with both counts.
struct TGameOver {
  int Good = 0;
  int Failed = 0;
};

// Any one line of the game's output.
using TGameEvent = std::variant<TBoardAt, TGameClick, TMoveOk, TMoveFailed, TGameOver>;

// Returns the event a line of the game's output reports, or nothing for a line
// of any other form.
std::optional<TGameEvent> ParseGameLine(const std::string& line);

}  // namespace tiledemo
