/*
 * Turns one line of text into a typed event, or into nothing when its words, their count or a
 * number's range do not fit. ParseGameLine picks the form by word count and leading words, then
 * reads the numbers at fixed positions. The stage records an empty result as an unknown line,
 * which the verdict counts as a fault, so a new kind of line needs a form here.
 */
#include "game_lines.h"

#include <limits>
#include <string_view>
#include <vector>

#include "text_words.h"

namespace tiledemo {

namespace {

using TWords = std::vector<std::string_view>;

constexpr long long MostInt = std::numeric_limits<int>::max();
constexpr long long MostCoordinate = 32767;

// The count is compared first, which keeps the indexing within bounds. An empty `second` leaves
// the second word unchecked, for forms that have a number there.
bool Says(const TWords& words, std::size_t count, std::string_view first, std::string_view second) {
  return words.size() == count && words[0] == first && (second.empty() || words[1] == second);
}

// Needs at least four words from `from` on; the caller has checked the count.
std::optional<TTileRect> RectAt(const TWords& words, std::size_t from) {
  const auto left = NumberIn(words[from], 1, GridSize);
  const auto top = NumberIn(words[from + 1], 1, GridSize);
  const auto right = NumberIn(words[from + 2], 1, GridSize);
  const auto bottom = NumberIn(words[from + 3], 1, GridSize);
  if (!left || !top || !right || !bottom) return std::nullopt;
  return TTileRect{static_cast<int>(*left), static_cast<int>(*top), static_cast<int>(*right),
                   static_cast<int>(*bottom)};
}

std::optional<TGameEvent> Click(const TWords& words) {
  const auto x = NumberIn(words[1], -MostCoordinate, MostCoordinate);
  const auto y = NumberIn(words[2], -MostCoordinate, MostCoordinate);
  const auto time = NumberIn(words[5], 0, std::numeric_limits<long long>::max());
  if (!x || !y || !time) return std::nullopt;
  // "click 120 45 3 2 9000" gives X 120, Y 45, tile column 3, row 2 and Time 9000, if the grid has
  // that tile.
  TGameClick click{static_cast<int>(*x), static_cast<int>(*y), std::nullopt,
                   static_cast<std::uint64_t>(*time)};
  // Only a pair of dashes means a press between tiles; with one dash, both words still go through
  // the number checks below.
  if (words[3] == "-" && words[4] == "-") return click;
  const auto column = NumberIn(words[3], 1, GridSize);
  const auto row = NumberIn(words[4], 1, GridSize);
  if (!column || !row) return std::nullopt;
  click.Tile = TTile{static_cast<int>(*column), static_cast<int>(*row)};
  return click;
}

}  // namespace

std::optional<TGameEvent> ParseGameLine(const std::string& line) {
  // The words are views into `line`, so they must not outlive it.
  const TWords words = SplitAtBlanks(line);
  if (Says(words, 4, "board", "at")) {
    const auto x = NumberIn(words[2], -MostCoordinate, MostCoordinate);
    const auto y = NumberIn(words[3], -MostCoordinate, MostCoordinate);
    if (!x || !y) return std::nullopt;
    return TBoardAt{static_cast<int>(*x), static_cast<int>(*y)};
  }
  if (Says(words, 6, "click", "")) return Click(words);
  if (Says(words, 6, "move", "ok")) {
    if (const auto rect = RectAt(words, 2)) return TMoveOk{*rect};
    return std::nullopt;
  }
  if (Says(words, 2, "move", "failed")) return TMoveFailed{};
  if (Says(words, 6, "game", "over") && words[2] == "good" && words[4] == "failed") {
    const auto good = NumberIn(words[3], 0, MostInt);
    const auto failed = NumberIn(words[5], 0, MostInt);
    if (!good || !failed) return std::nullopt;
    return TGameOver{static_cast<int>(*good), static_cast<int>(*failed)};
  }
  return std::nullopt;
}

}  // namespace tiledemo
