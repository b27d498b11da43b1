// Clicks on a wlroots compositor, through wlr-virtual-pointer.
#pragma once

struct zwlr_virtual_pointer_v1;

namespace tileplayer {

class TWaylandConnection;

// A virtual pointer device of its own on the compositor's seat, made once and
// kept for every click, so that the seat has a pointer long before the first.
class TWlrootsPointer {
 public:
  // Creates the device on the seat of `Connection`, which must outlive this
  // object, and waits at most 2 s until the seat announces a pointer to its
  // clients, without which the compositor drops a press. Throws TWlrootsError
  // naming wlr-virtual-pointer when the compositor does not offer it, or when
  // the seat announces no pointer in time.
  explicit TWlrootsPointer(TWaylandConnection& connection);
  ~TWlrootsPointer();
  TWlrootsPointer(const TWlrootsPointer&) = delete;
  TWlrootsPointer& operator=(const TWlrootsPointer&) = delete;

  // Moves the pointer to the pixel beside layout point (x, y), then to the
  // point, then presses and releases the left button there, each event in a
  // frame of its own, and waits until the compositor has handled them all. A
  // point off the layout goes to the layout's nearest edge. Throws
  // TWlrootsError when there is no output or the connection fails.
  void ClickAt(int x, int y);
  // Moves the pointer to layout point (x, y), or the nearest edge of the
  // layout, without a click.
  void MoveTo(int x, int y);

 private:
  // Sends the absolute motion to (x, y); the caller ends the frame.
  void SendMotion(int x, int y, unsigned time);

  TWaylandConnection& FConnection;
  zwlr_virtual_pointer_v1* FPointer = nullptr;
};

}  // namespace tileplayer
