// Where the board rows and the chosen rectangles are written.
#pragma once

#include <string>

namespace tileplayer {

// An append-only list of text lines.
class TLog {
 public:
  virtual ~TLog() = default;
  // Appends `line` (no line break in it) after the last line.
  virtual void AppendLine(const std::string& line) = 0;
};

}  // namespace tileplayer
