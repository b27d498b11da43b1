// The pointer of a wlroots compositor as the mouse a run clicks with.
#pragma once

#include "mouse.h"
#include "wayland_connection.h"
#include "wlroots_idle_watch.h"
#include "wlroots_pointer.h"

namespace tileplayer {

// A TMouse on a connection of its own: a virtual pointer made at once, so that
// the seat has a pointer long before the first click, and the seat's idle
// notifications to tell the user's input from the clicks.
class TWlrootsMouse final : public TMouse {
 public:
  // Connects to $WAYLAND_DISPLAY and makes the pointer and the watch. Throws
  // TWlrootsError naming what the compositor lacks.
  TWlrootsMouse();

  // Clicks at layout point (x, y), moves the pointer half a cell pitch down
  // and right, into the gap between tiles, then marks.
  void ClickAt(int x, int y) override;
  // Forgets the seat's input so far.
  void Mark() override;
  // Moves the pointer to the layout's bottom-right corner, then marks.
  void MoveOutOfSight() override;
  // Returns whether the seat had input that was not one of this mouse's
  // clicks since the last Mark or click.
  bool UserInputSinceMark() override;

 private:
  TWaylandConnection FConnection;
  TWlrootsPointer FPointer;
  TWlrootsIdleWatch FWatch;
};

}  // namespace tileplayer
