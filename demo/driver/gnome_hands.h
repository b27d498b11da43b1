// The demo's pointer and eyes on a GNOME session: a remote desktop session of
// its own, through the player's GNOME backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "gnome_desktop.h"
#include "gnome_mouse.h"
#include "gnome_screen.h"

namespace tiledemo {

using tileplayer::TPoint;

// Clicks and looks on the GNOME session of this process's session bus. Every
// failure of the session reaches the caller as a TDriverError.
class TGnomeHands {
 public:
  TGnomeHands();

  TPoint ScreenSize() { return {FScreen.Width(), FScreen.Height()}; }
  void ClickAt(TPoint where);
  void MoveTo(TPoint where);
  void SaveScreenshot(const std::filesystem::path& file);
  // Returns a digest of the whole screen as it shows now: equal digests, most
  // likely an unchanged screen.
  std::size_t ScreenDigest();
  // Returns the centre of the player's Go button, or nothing while it does not show.
  std::optional<TPoint> FindGoButton();

 private:
  // Copies the whole screen into FPixels, FCaptured in size.
  void CaptureAll();

  std::shared_ptr<tileplayer::TGnomeDesktop> FDesktop;
  tileplayer::TGnomeScreen FScreen;
  tileplayer::TGnomeMouse FMouse;
  std::vector<std::uint32_t> FPixels;
  TPoint FCaptured;
};

}  // namespace tiledemo
