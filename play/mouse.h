// The pointer, as the play run drives and watches it.
#pragma once

namespace tileplayer {

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Synthesised input on the screen, and a watch on the user's own.
class TMouse {
 public:
  virtual ~TMouse() = default;
  // Moves the pointer to screen point (X, Y), then presses and releases the left
  // button there, as one uninterrupted sequence; the click counts as a Mark.
  // A backend that sees another hand take the pointer during the move may
  // press nothing: UserInputSinceMark then answers true. Throws TDesktopError
  // on failure.
  virtual void ClickAt(int x, int y) = 0;
  // Takes the pointer as it is now as the user left it.
  virtual void Mark() = 0;
  // Where the screen's copies show the cursor, moves the pointer where it
  // covers no board a whole-screen capture could show, and marks; elsewhere
  // leaves it be. A search for the board calls it before it captures.
  virtual void MoveOutOfSight() {}
  // Returns whether the user has used the pointer since the last Mark or click:
  // where the pointer's place can be asked, whether it lies elsewhere now; where
  // it cannot, whether the seat had input that was not this program's.
  virtual bool UserInputSinceMark() = 0;
};

}  // namespace tileplayer
