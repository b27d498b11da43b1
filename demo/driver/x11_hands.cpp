#include "x11_hands.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "driver_error.h"
#include "form_layout.h"
#include "screen_points.h"
#include "screenshot_file.h"
#include "window_queries.h"

// Xlib comes after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>

namespace tiledemo {

namespace {

using TSteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int MostTries = 5;
// Window managers start a drag only past a threshold of a few pixels, so a
// small correction goes out this far and comes back.
constexpr int DetourOffset = 32;
constexpr int DragSteps = 6;
// A user's hand takes time between motions; the window manager gets it too.
constexpr milliseconds StepPause(15);

// Holds the left button down, and lets go on every way out, so that a drag
// that fails half-way never leaves the button pressed.
class THeldButton {
 public:
  explicit THeldButton(tileplayer::TXTestMouse& mouse) : FMouse(mouse) {
    FMouse.SetLeftButton(true);
  }
  ~THeldButton() {
    if (!FHeld) return;
    try {
      FMouse.SetLeftButton(false);
    } catch (const std::exception&) {
      // The error that ended the drag is the one worth reporting.
    }
  }
  THeldButton(const THeldButton&) = delete;
  THeldButton& operator=(const THeldButton&) = delete;

  void Release() {
    FHeld = false;
    FMouse.SetLeftButton(false);
  }

 private:
  tileplayer::TXTestMouse& FMouse;
  bool FHeld = true;
};

}  // namespace

TX11Hands::TX11Hands() : FDisplay(""), FMouse(""), FCanvas("") {}

bool TX11Hands::HasWindowManager() const { return tileplayer::HasWindowManager(FDisplay); }

std::optional<unsigned long> TX11Hands::FindShownWindow(const char* title, pid_t pid) const {
  const auto window = tileplayer::FindWindowByTitle(FDisplay, title, pid);
  if (!window || !tileplayer::IsViewableWindow(FDisplay, *window)) return std::nullopt;
  // A managed window is ready to drag once its frame is there.
  if (HasWindowManager() && !tileplayer::FrameExtents(FDisplay, *window)) return std::nullopt;
  return window;
}

TPoint TX11Hands::ClientOrigin(unsigned long window) const {
  const auto origin = tileplayer::ClientOrigin(FDisplay, window);
  if (!origin) throw TDriverError("the player's window has gone; its position cannot be read");
  if (!FDrawnFrameClient) return *origin;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(FDisplay.Handle(), window, &attributes) == 0)
    throw TDriverError("the player's window has gone; its size cannot be read");
  const int border = (attributes.width - FDrawnFrameClient->X) / 2;
  const int caption = attributes.height - FDrawnFrameClient->Y - border;
  return {origin->X + border, origin->Y + caption};
}

TPoint TX11Hands::WaitUntilSettled(unsigned long window, TPoint target) const {
  constexpr milliseconds Poll(20);
  constexpr milliseconds QuietTime(400);
  const auto deadline = TSteadyClock::now() + milliseconds(3000);
  TPoint last = ClientOrigin(window);
  auto lastChange = TSteadyClock::now();
  while (last != target && TSteadyClock::now() < deadline &&
         TSteadyClock::now() - lastChange < QuietTime) {
    std::this_thread::sleep_for(Poll);
    const TPoint now = ClientOrigin(window);
    if (now != last) lastChange = TSteadyClock::now();
    last = now;
  }
  return last;
}

void TX11Hands::Drag(unsigned long window, TPoint delta) {
  const auto frame = tileplayer::FrameExtents(FDisplay, window);
  if (!frame || frame->Top <= 0)
    throw TDriverError(
        "the window manager shows no title bar on the player's window to drag it by");
  const TPoint origin = ClientOrigin(window);
  // Middle of the title bar's height, a third of the way across the player's
  // window: clear of the buttons at either end.
  const TPoint grab{origin.X + tileplayer::Form1Layout.Width / 3, origin.Y - frame->Top / 2};
  const TPoint drop = Plus(grab, delta);

  std::vector<TPoint> stops;
  if (std::abs(delta.X) < DetourOffset && std::abs(delta.Y) < DetourOffset) {
    const int dx = drop.X + DetourOffset < ScreenSize().X ? DetourOffset : -DetourOffset;
    const int dy = drop.Y + DetourOffset < ScreenSize().Y ? DetourOffset : -DetourOffset;
    stops.push_back(Plus(drop, {dx, dy}));
  }
  stops.push_back(drop);

  MoveTo(grab);
  std::this_thread::sleep_for(StepPause);
  THeldButton held(FMouse);
  TPoint from = grab;
  for (const TPoint to : stops) {
    for (int step = 1; step <= DragSteps; ++step) {
      MoveTo({from.X + (to.X - from.X) * step / DragSteps,
              from.Y + (to.Y - from.Y) * step / DragSteps});
      std::this_thread::sleep_for(StepPause);
    }
    from = to;
  }
  held.Release();
}

int TX11Hands::LayClientOriginOn(unsigned long window, TPoint target) {
  const bool managed = HasWindowManager();
  TPoint origin = ClientOrigin(window);
  for (int tries = 1; tries <= MostTries; ++tries) {
    const TPoint delta{target.X - origin.X, target.Y - origin.Y};
    if (managed) {
      Drag(window, delta);
    } else if (!tileplayer::MoveWindowBy(FDisplay, window, delta.X, delta.Y)) {
      throw TDriverError("the player's window has gone; it cannot be moved");
    }
    origin = WaitUntilSettled(window, target);
    if (origin == target) return tries;
  }
  throw TDriverError("cannot lay the player's picture area on the board at " + PointText(target) +
                     ": after " + std::to_string(MostTries) + " tries it lies at " +
                     PointText(origin));
}

void TX11Hands::SaveScreenshot(const std::filesystem::path& file) {
  const TPoint size = ScreenSize();
  SaveScreenshotFile(
      size,
      [&](std::uint32_t* pixels, int stride) {
        FCanvas.CopyRect({0, 0, size.X, size.Y}, pixels, stride);
      },
      file);
}

}  // namespace tiledemo
