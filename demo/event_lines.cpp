/*
 * Builds each event's text with single spaces between fields and without a line break, which the
 * code that prints it adds.
 */
#include "event_lines.h"

namespace tilegame {

std::string BoardAtLine(int x, int y) {
  return "board at " + std::to_string(x) + " " + std::to_string(y);
}

std::string ClickLine(int x, int y, std::optional<TTile> tile, std::uint64_t time) {
  // A miss still fills two fields, so the time stays in sixth place: "click 5 7 - - 900".
  const std::string where =
      tile ? std::to_string(tile->Column) + " " + std::to_string(tile->Row) : "- -";
  return "click " + std::to_string(x) + " " + std::to_string(y) + " " + where + " " +
         std::to_string(time);
}

std::string MoveOkLine(const TTileRect& rect) {
  return "move ok " + std::to_string(rect.Left) + " " + std::to_string(rect.Top) + " " +
         std::to_string(rect.Right) + " " + std::to_string(rect.Bottom);
}

std::string MoveFailedLine() { return "move failed"; }

std::string GameOverLine(int good, int failed) {
  return "game over good " + std::to_string(good) + " failed " + std::to_string(failed);
}

}  // namespace tilegame
