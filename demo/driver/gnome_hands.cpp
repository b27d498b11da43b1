/*
 * Clicks, moves the pointer and reads the screen on a GNOME session through one desktop object
 * that the screen and mouse helpers share. Clicks, moves and captures run inside Session, which
 * names the step to DesktopStep. The digest and the button search each take a fresh capture into
 * FPixels before they read it.
 */
#include "gnome_hands.h"

#include <string>

#include "desktop_error.h"
#include "driver_error.h"
#include "go_button.h"
#include "screenshot_file.h"

namespace tiledemo {

namespace {

using tileplayer::TDesktopError;

template <typename TStep>
void Session(const char* doing, const TStep& step) {
  DesktopStep("mutter", doing, step);
}

}  // namespace

// The function try block catches what the members' constructors throw; a try inside the body would
// start only after they are built.
TGnomeHands::TGnomeHands() try
    : FDesktop(std::make_shared<tileplayer::TGnomeDesktop>()), FScreen(FDesktop), FMouse(FDesktop) {
} catch (const TDesktopError& error) {
  throw TDriverError(std::string("cannot use the demo's mutter: ") + error.what());
}

void TGnomeHands::ClickAt(TPoint where) {
  Session("click", [&] { FMouse.ClickAt(where.X, where.Y); });
}

void TGnomeHands::MoveTo(TPoint where) {
  Session("move the pointer", [&] {
    FDesktop->Session.MovePointer(where.X, where.Y);
    FDesktop->Stream.WaitForPointer(where, tileplayer::PointerEchoWait);
  });
}

void TGnomeHands::CaptureAll() {
  Session("read the screen", [this] {
    const int width = FScreen.Width();
    const int height = FScreen.Height();
    FScreen.Capture({0, 0, width, height});
    FPixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    FScreen.CopyCaptured(FPixels.data(), width);
    FCaptured = {width, height};
  });
}

void TGnomeHands::SaveScreenshot(const std::filesystem::path& file) {
  const TPoint size = ScreenSize();
  // The pixels go straight into the buffer handed to the callback, so FPixels and FCaptured keep
  // what the last CaptureAll left.
  SaveScreenshotFile(
      size,
      [&](std::uint32_t* pixels, int stride) {
        Session("read the screen", [&] {
          FScreen.Capture({0, 0, size.X, size.Y});
          FScreen.CopyCaptured(pixels, stride);
        });
      },
      file);
}

std::size_t TGnomeHands::ScreenDigest() {
  CaptureAll();
  // FNV-1a over every pixel: enough to tell a window's arrival.
  std::size_t digest = 14695981039346656037ull;
  for (const std::uint32_t pixel : FPixels) digest = (digest ^ pixel) * 1099511628211ull;
  return digest;
}

std::optional<TPoint> TGnomeHands::FindGoButton() {
  CaptureAll();
  const TPoint size = FCaptured;
  return tiledemo::FindGoButton(FPixels.data(), size.X, size.Y, size.X);
}

}  // namespace tiledemo
