/*
 * Clicks, moves the pointer, places windows and reads the screen on a KWin session through one
 * shared desktop object. Each such step runs inside Session, which names it to DesktopStep. The
 * screenshot and both searches call CaptureAll first and then work on FPixels, whose rows are
 * packed FCaptured.X words apart.
 */
#include "kwin_hands.h"

#include <string>

#include "board_locator.h"
#include "desktop_error.h"
#include "driver_error.h"
#include "go_button.h"
#include "screenshot_file.h"

namespace tiledemo {

namespace {

using tileplayer::TDesktopError;

template <typename TStep>
void Session(const char* doing, const TStep& step) {
  DesktopStep("KWin", doing, step);
}

// Places each window of `pid` at `spot`: the ones shown already and every one
// shown later. KWin draws no frame around a window here, so the frame's
// top-left is the window's.
QString PlacementScript(long long pid, TPoint spot) {
  // Each arg fills the lowest-numbered marker left, so the order of the calls matters: pid 42 at
  // (40, 160) gives client.pid != 42, x: 40 and y: 160. The script keeps each window's size.
  return QStringLiteral(
             "function place(client) {\n"
             "  if (client.pid != %1) return;\n"
             "  var frame = client.frameGeometry;\n"
             "  client.frameGeometry = {x: %2, y: %3, width: frame.width, height: frame.height};\n"
             "}\n"
             "workspace.clientList().forEach(place);\n"
             "workspace.clientAdded.connect(place);\n")
      .arg(pid)
      .arg(spot.X)
      .arg(spot.Y);
}

}  // namespace

// Written as a function try block so that a TDesktopError from a member's constructor is turned
// into a TDriverError as well.
TKwinHands::TKwinHands() try
    : FDesktop(std::make_shared<tileplayer::TKwinDesktop>()),
      FScreen(FDesktop),
      FPointer(FDesktop->Wayland) {
} catch (const TDesktopError& error) {
  throw TDriverError(std::string("cannot use the demo's KWin: ") + error.what());
}

TPoint TKwinHands::ScreenSize() {
  TPoint size;
  Session("read the layout", [&] { size = {FScreen.Width(), FScreen.Height()}; });
  return size;
}

void TKwinHands::ClickAt(TPoint where) {
  Session("click", [&] { FPointer.ClickAt(where.X, where.Y); });
}

void TKwinHands::MoveTo(TPoint where) {
  Session("move the pointer", [&] { FPointer.MoveTo(where.X, where.Y); });
}

void TKwinHands::CaptureAll() {
  Session("read the screen", [this] {
    const int width = FScreen.Width();
    const int height = FScreen.Height();
    // Sized before the copy, which writes through the bare pointer.
    FPixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    FScreen.CopyRect({0, 0, width, height}, FPixels.data(), width);
    FCaptured = {width, height};
  });
}

void TKwinHands::SaveScreenshot(const std::filesystem::path& file) {
  CaptureAll();
  SaveScreenshotFile(
      FCaptured,
      [&](std::uint32_t* pixels, int stride) {
        // Row by row, because the target's stride may differ from the packed width of FPixels.
        for (int y = 0; y < FCaptured.Y; ++y)
          std::copy_n(FPixels.data() + static_cast<std::size_t>(y) * FCaptured.X, FCaptured.X,
                      pixels + static_cast<std::size_t>(y) * stride);
      },
      file);
}

std::optional<TPoint> TKwinHands::FindGoButton() {
  CaptureAll();
  return tiledemo::FindGoButton(FPixels.data(), FCaptured.X, FCaptured.Y, FCaptured.X);
}

std::optional<TPoint> TKwinHands::FindBoard() {
  CaptureAll();
  const tileplayer::TBoardLocation location = tileplayer::LocateBoard(
      tileplayer::TPixelView{FPixels.data(), FCaptured.X, FCaptured.Y, FCaptured.X});
  if (location.Status != tileplayer::TLocateStatus::Found) return std::nullopt;
  return TPoint{location.X, location.Y};
}

void TKwinHands::PlaceWindowsOf(long long pid, TPoint spot) {
  Session("place a window", [&] {
    // The window need not exist yet, as the script also handles later ones. Its object stays in
    // FPlacements beyond this call, and the pid in its name keeps two programs' scripts apart.
    FPlacements.push_back(std::make_unique<tileplayer::TKwinScript>(
        FDesktop->Bus, QStringLiteral("tileplayer-demo-place-%1").arg(pid),
        PlacementScript(pid, spot), "the demo's placing of a window"));
  });
}

}  // namespace tiledemo
