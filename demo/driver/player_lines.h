// The lines tileplayer writes on standard output, grouped into its passes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tiles.h"

namespace tiledemo {

// A row of the plain grey board that follows the game's end.
inline constexpr const char* GrayRowLine = " 0 0 0 0 0 0 0 0 0 0";

// The ten values the player read on one row, left to right.
using TBoardRow = std::array<int, GridSize>;

// Returns the values of a board row line (ten numbers from 0 to 999, each after
// exactly one blank), or nothing for any other line.
std::optional<TBoardRow> ParseBoardRow(const std::string& line);

// Returns the rectangle of a line "L T R B" (columns and rows 1..10), or nothing.
std::optional<TTileRect> ParseRectangleLine(const std::string& line);

// One pass of the player: ten board rows in a row and the rectangle line that
// came straight after them, if one did.
struct TPlayerPass {
  std::array<TBoardRow, GridSize> Rows{};
  std::optional<TTileRect> Rectangle;
  // Returns whether any cell of the pass read 0, which ends the player's run.
  bool ReadZero() const;
};

// Returns the passes in the player's lines so far; ten rows that are not yet
// complete make no pass.
std::vector<TPlayerPass> PlayerPasses(const std::vector<std::string>& lines);

// Returns the rectangle lines among the player's lines, in order.
std::vector<TTileRect> PlayerRectangles(const std::vector<std::string>& lines);

// Returns whether the player has ended its run: a pass read a 0, or it wrote
// that the pointer was moved.
bool PlayerStopped(const std::vector<std::string>& lines);

}  // namespace tiledemo
