/*
 * Clicks, moves the pointer and takes screenshots over one Wayland connection that the pointer and
 * the screen share. Calls to them after construction go through Compositor, which passes
 * DesktopStep the name of the step.
 */
#include "wlroots_hands.h"

#include <cstdint>

#include "driver_error.h"
#include "screenshot_file.h"
#include "wlroots_error.h"

namespace tiledemo {

namespace {

template <typename TStep>
auto Compositor(const char* doing, const TStep& step) {
  return DesktopStep("sway", doing, step);
}

}  // namespace

// The function try block also catches what the member initialisers throw, which a try inside the
// body would miss.
TWlrootsHands::TWlrootsHands(const std::string& socket) try
    : FConnection(socket), FPointer(FConnection), FScreen(FConnection) {
} catch (const tileplayer::TWlrootsError& error) {
  throw TDriverError(std::string("cannot use the demo's sway: ") + error.what());
}

TPoint TWlrootsHands::ScreenSize() {
  const tileplayer::TRect extent = Extent();
  // A layout may start off zero: Left -1280 and Right 1280 give a width of 2560.
  return {extent.Right - extent.Left, extent.Bottom - extent.Top};
}

void TWlrootsHands::ClickAt(TPoint where) {
  Compositor("click", [&] { FPointer.ClickAt(where.X, where.Y); });
}

void TWlrootsHands::MoveTo(TPoint where) {
  Compositor("move the pointer", [&] { FPointer.MoveTo(where.X, where.Y); });
}

void TWlrootsHands::SaveScreenshot(const std::filesystem::path& file) {
  // Read once, so that the image size and the captured area agree.
  const tileplayer::TRect extent = Extent();
  SaveScreenshotFile(
      {extent.Right - extent.Left, extent.Bottom - extent.Top},
      [&](std::uint32_t* pixels, int stride) {
        Compositor("read the screen", [&] { FScreen.Capture(extent, pixels, stride); });
      },
      file);
}

tileplayer::TRect TWlrootsHands::Extent() {
  return Compositor("read the layout", [this] { return FScreen.Extent(); });
}

}  // namespace tiledemo
