// The lines the game writes to standard output, one per event, for the tools
// that watch a game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tile_board.h"

namespace tilegame {

// Returns "board at X Y": where the board's top-left pixel is on the screen.
std::string BoardAtLine(int x, int y);

// Returns "click X Y C R T" for a press at board pixel (x, y) on `tile` ("- -"
// for no tile) at X server time `time` in milliseconds.
std::string ClickLine(int x, int y, std::optional<TTile> tile, std::uint64_t time);

// Returns "move ok L T R B" for a good move on the corners of `rect`.
std::string MoveOkLine(const TTileRect& rect);

// Returns "move failed".
std::string MoveFailedLine();

// Returns "game over good G failed F".
std::string GameOverLine(int good, int failed);

}  // namespace tilegame
