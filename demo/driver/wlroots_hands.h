// The demo's pointer and eyes on a wlroots compositor, through the player's
// own wlroots backend.
#pragma once

#include <filesystem>
#include <string>

#include "mouse.h"
#include "wayland_connection.h"
#include "wlroots_pointer.h"
#include "wlroots_screen.h"

namespace tiledemo {

using tileplayer::TPoint;

// Every failure of the compositor reaches the caller as a TDriverError.
class TWlrootsHands {
 public:
  // Connects to the compositor at `socket`, an absolute path, and makes the
  // virtual pointer.
  explicit TWlrootsHands(const std::string& socket);

  // Returns the size of the whole output layout.
  TPoint ScreenSize();
  void ClickAt(TPoint where);
  void MoveTo(TPoint where);
  // Writes the whole output layout to `file` as a PNG.
  void SaveScreenshot(const std::filesystem::path& file);

 private:
  tileplayer::TRect Extent();

  tileplayer::TWaylandConnection FConnection;
  tileplayer::TWlrootsPointer FPointer;
  tileplayer::TWlrootsScreen FScreen;
};

}  // namespace tiledemo
