// The pointer, as the play run drives and watches it.
#pragma once

namespace tileplayer {

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Synthesised input on the screen.
class TMouse {
 public:
  virtual ~TMouse() = default;
  // Moves the pointer to screen point (X, Y), then presses and releases the left
  // button there, as one uninterrupted sequence. Throws TDesktopError on failure.
  virtual void ClickAt(int x, int y) = 0;
  // Returns where the pointer is now, in screen pixels.
  virtual TPoint CursorPos() = 0;
};

}  // namespace tileplayer
