/*
 * Reads the player's output back into board rows, rectangles and whole passes. The two line
 * parsers accept or refuse a line as a whole, and the other functions sort lines by trying them. A
 * row has ten numbers and a rectangle four, so no line can be both.
 */
#include "player_lines.h"

#include <algorithm>
#include <string_view>

#include "text_words.h"

namespace tiledemo {

std::optional<TBoardRow> ParseBoardRow(const std::string& line) {
  const auto words = SplitAtBlanks(line);
  // The blank before the first value makes an empty first word.
  if (words.size() != GridSize + 1 || !words[0].empty()) return std::nullopt;
  TBoardRow row{};
  for (int i = 0; i < GridSize; ++i) {
    const auto value = NumberIn(words[static_cast<std::size_t>(i) + 1], 0, 999);
    if (!value) return std::nullopt;
    row[static_cast<std::size_t>(i)] = static_cast<int>(*value);
  }
  return row;
}

std::optional<TTileRect> ParseRectangleLine(const std::string& line) {
  const auto words = SplitAtBlanks(line);
  if (words.size() != 4) return std::nullopt;
  std::array<int, 4> values{};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto value = NumberIn(words[i], 1, GridSize);
    if (!value) return std::nullopt;
    values[i] = static_cast<int>(*value);
  }
  return TTileRect{values[0], values[1], values[2], values[3]};
}

bool TPlayerPass::ReadZero() const {
  // A single 0 in any row is enough; the board need not be all grey.
  return std::any_of(Rows.begin(), Rows.end(), [](const TBoardRow& row) {
    return std::find(row.begin(), row.end(), 0) != row.end();
  });
}

std::vector<TPlayerPass> PlayerPasses(const std::vector<std::string>& lines) {
  std::vector<TPlayerPass> passes;
  TPlayerPass current;
  int rows = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto row = ParseBoardRow(lines[i]);
    if (!row) {
      // Any other line breaks the run, and ten new rows then overwrite what was collected.
      rows = 0;
      continue;
    }
    current.Rows[static_cast<std::size_t>(rows++)] = *row;
    if (rows < GridSize) continue;
    if (i + 1 < lines.size()) current.Rectangle = ParseRectangleLine(lines[i + 1]);
    passes.push_back(current);
    current = TPlayerPass{};
    rows = 0;
  }
  return passes;
}

std::vector<TTileRect> PlayerRectangles(const std::vector<std::string>& lines) {
  std::vector<TTileRect> rectangles;
  for (const std::string& line : lines) {
    if (const auto rect = ParseRectangleLine(line)) rectangles.push_back(*rect);
  }
  return rectangles;
}

bool PlayerStopped(const std::vector<std::string>& lines) {
  if (std::find(lines.begin(), lines.end(), tileplayer::PointerMovedText) != lines.end())
    return true;
  // A 0 counts only once all ten rows of its pass have arrived, since an unfinished pass is not
  // returned.
  const auto passes = PlayerPasses(lines);
  return std::any_of(passes.begin(), passes.end(),
                     [](const TPlayerPass& pass) { return pass.ReadZero(); });
}

}  // namespace tiledemo
