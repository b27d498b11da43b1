#include "board_grid.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "hue_value.h"

namespace tileplayer {

TBoard Board;

void ReadBoard(TPicture& picture, TLog& log) {
  for (int row = 1; row <= GridSize; ++row) {
    // Ten values of at most three digits, each after a blank.
    char text[GridSize * 4];
    char* end = text;
    for (int column = 1; column <= GridSize; ++column) {
      const int x = CellCenter(column);
      const int y = CellCenter(row);
      const int value = HueValue(picture.GetPixel(x, y));
      Board(column, row) = static_cast<std::uint8_t>(value);
      // The white dot shows the user where the board was sampled once the
      // capture is on display.
      picture.SetPixel(x, y, White);
      *end++ = ' ';
      end = std::to_chars(end, text + sizeof text, value).ptr;
    }
    log.AppendLine(std::string(text, end));
  }
}

bool BoardHasZero() {
  return std::find(Board.Cells.begin(), Board.Cells.end(), 0) != Board.Cells.end();
}

}  // namespace tileplayer
