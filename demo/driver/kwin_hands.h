// The demo's pointer and eyes on a KWin session: a fake input device and
// screenshots of its own, through the player's KWin backend, and the KWin
// scripts that place the demo's windows.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "kwin_desktop.h"
#include "kwin_fake_pointer.h"
#include "kwin_screen.h"
#include "kwin_script.h"

namespace tiledemo {

using tileplayer::TPoint;

// Clicks and looks on the KWin of this process's WAYLAND_DISPLAY and session
// bus, which must authorise this program. Every failure of the session reaches
// the caller as a TDriverError.
class TKwinHands {
 public:
  TKwinHands();

  TPoint ScreenSize();
  void ClickAt(TPoint where);
  void MoveTo(TPoint where);
  void SaveScreenshot(const std::filesystem::path& file);
  // Returns the centre of the player's Go button, or nothing while it does not show.
  std::optional<TPoint> FindGoButton();
  // Returns the top-left of the one board the screen shows, or nothing.
  std::optional<TPoint> FindBoard();
  // Has KWin put every window of process `pid` with its top-left at `spot`,
  // now and whenever it shows one anew, for as long as these hands live.
  void PlaceWindowsOf(long long pid, TPoint spot);

 private:
  // Copies the whole screen into FPixels, FCaptured in size.
  void CaptureAll();

  std::shared_ptr<tileplayer::TKwinDesktop> FDesktop;
  tileplayer::TKwinScreen FScreen;
  tileplayer::TKwinFakePointer FPointer;
  std::vector<std::unique_ptr<tileplayer::TKwinScript>> FPlacements;
  std::vector<std::uint32_t> FPixels;
  TPoint FCaptured;
};

}  // namespace tiledemo
