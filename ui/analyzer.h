// `tileplayer --analyze`: what the player would see in saved pictures.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tileplayer {

// The top-left corner of a board in a picture, in pixels.
struct TBoardCorner {
  int X = 0;
  int Y = 0;
  bool operator==(const TBoardCorner&) const = default;
};

// Returns the corner written as "X,Y" - two decimal numbers of plain digits -
// or nothing when `text` is anything else or a number is too large for an int.
std::optional<TBoardCorner> ParseBoardCorner(std::string_view text);

// Reads each file, named by its bytes exactly as given on the command line, as a
// picture holding the board. A picture of exactly the captured size is the
// board's square itself, as the player captures it; in a larger one the board
// is searched for (in a lossy format such as JPEG, with room for its errors),
// drawn at any of QuarterScales (exactly drawn boards only), or taken with its
// corner at `at`, unscaled, when that is given, and that corner comes first as
// a line "board at X Y", followed by ", drawn at N %" for a board drawn at
// another scale than 1; its cells are read at their scaled centres. `at`
// applies to every file.
// A board must have every tile centre in its picture; the rest of its square
// may reach past the picture's edges, as near the edge of a screen, and reads
// black there.
// For each board read, writes the ten board lines and one verdict line to `out`
// ("stop", the rectangle's four numbers, or the not-found text). Writes one line
// on `err` for each file that cannot be read, is smaller than the captured
// size, shows no board or more than one, or cannot hold one at `at`, and one
// for each board read from a picture whose decoder complained. Returns 1 if any
// file failed, else 0; when `out` cannot be written, says so in one line on
// `err` and returns 1 at once. Needs no display.
int Analyze(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
            const std::optional<TBoardCorner>& at = std::nullopt);

}  // namespace tileplayer
