// The board as last read from the screen, and the test that ends a run.
#pragma once

#include <array>
#include <cstdint>

#include "board_types.h"
#include "log.h"
#include "picture.h"

namespace tileplayer {

// The 10 x 10 hue values, stored column after column: cell (c, r) is at
// (c - 1) * 10 + (r - 1), so the ten cells of one column are adjacent.
struct TBoard {
  std::array<std::uint8_t, GridSize * GridSize> Cells{};

  // Returns the cell at 1-based `column` and `row`.
  std::uint8_t& operator()(int column, int row) {
    return Cells[static_cast<std::size_t>((column - 1) * GridSize + (row - 1))];
  }
  std::uint8_t operator()(int column, int row) const {
    return Cells[static_cast<std::size_t>((column - 1) * GridSize + (row - 1))];
  }
};

// The board of the last ReadBoard; all zeros before the first.
extern TBoard Board;

// Reads the hue value at each cell centre of `picture` into Board, paints each
// sampled pixel white after reading it, and appends the ten rows to `log`, the
// top row first, each value preceded by one blank.
void ReadBoard(TPicture& picture, TLog& log);

// Returns true when a cell of Board holds 0, the value of every grey: 0 stands
// for a cell without colour, and the run stops there.
bool BoardHasZero();

}  // namespace tileplayer
