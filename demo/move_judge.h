// Decides whether four clicks make a good move.
#pragma once

#include <array>
#include <optional>

#include "tile_board.h"

namespace tilegame {

// The four clicks of a move, in the order they came; nothing for a click that
// hit no tile.
using TMoveClicks = std::array<std::optional<TTile>, 4>;

// Returns the rectangle the clicks make when they hit four different tiles at the
// corners of an axis-parallel rectangle, all of one colour on `board`, in any
// order; otherwise nothing.
std::optional<TTileRect> JudgeMove(const TTileBoard& board, const TMoveClicks& clicks);

}  // namespace tilegame
