// Small in-memory stand-ins for the picture, the log and the message.
#pragma once

#include <string>
#include <vector>

#include "board_grid.h"
#include "board_types.h"
#include "message.h"
#include "pixel_picture.h"

namespace tileplayer::testing {

class TRecordingLog final : public TLog {
 public:
  void AppendLine(const std::string& line) override { Lines.push_back(line); }
  std::vector<std::string> Lines;
};

class TRecordingMessage final : public TMessage {
 public:
  void Show(const std::string& text) override { Shown.push_back(text); }
  std::vector<std::string> Shown;
};

inline void Fill(TPixelPicture& picture, TColor color) {
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) picture.SetPixel(x, y, color);
}

inline void FillBoard(std::uint8_t value) { Board.Cells.fill(value); }

// Gives every cell of Board a value of its own, so no four cells are equal.
inline void FillBoardWithoutRectangles() {
  for (int c = 1; c <= GridSize; ++c)
    for (int r = 1; r <= GridSize; ++r) Board(c, r) = static_cast<std::uint8_t>((c - 1) * 10 + r);
}

}  // namespace tileplayer::testing
