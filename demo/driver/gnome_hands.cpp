// The demo's pointer and eyes on a GNOME session, through the player's own
// GNOME backend.
#include "gnome_hands.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <string>

#include "desktop_error.h"
#include "driver_error.h"
#include "form_layout.h"
#include "gnome_desktop.h"
#include "gnome_mouse.h"
#include "gnome_screen.h"

namespace tiledemo {

namespace {

using tileplayer::TDesktopError;

// The white inside of the player's log: narrower and shorter than the log by
// its frame and scroll bar, wider and taller than anything else white that
// the game or mutter shows.
constexpr int LeastLogWidth = 150;
constexpr int LeastLogHeight = 300;
// The log's frame, between the layout's edge and the white inside.
constexpr int LogFrame = 1;
constexpr std::uint32_t White = 0xFFFFFFFFu;

// Runs `step` and turns the session's failure into the demo's, saying what
// the demo was doing.
template <typename T>
T Session(const char* doing, const std::function<T()>& step) {
  try {
    return step();
  } catch (const TDesktopError& error) {
    throw TDriverError(std::string("cannot ") + doing + " on the demo's mutter: " + error.what());
  }
}

class TMutterHands final : public TGnomeHands {
 public:
  TMutterHands()
      : FDesktop(std::make_shared<tileplayer::TGnomeDesktop>()),
        FScreen(FDesktop),
        FMouse(FDesktop) {}

  int ScreenWidth() override { return FScreen.Width(); }
  int ScreenHeight() override { return FScreen.Height(); }
  void ClickAt(TPoint where) override {
    Session<int>("click", [&] {
      FMouse.ClickAt(where.X, where.Y);
      return 0;
    });
  }
  void MoveTo(TPoint where) override {
    Session<int>("move the pointer", [&] {
      FDesktop->Session.MovePointer(where.X, where.Y);
      FDesktop->Stream.WaitForPointer(where, tileplayer::PointerEchoWait);
      return 0;
    });
  }
  void SaveScreenshot(const std::filesystem::path& file) override {
    CaptureAll();
    QImage image(FScreen.Width(), FScreen.Height(), QImage::Format_RGB32);
    if (image.isNull()) throw TDriverError("no memory for a picture of the whole monitor");
    // The screen writes 0xFFRRGGBB words, which is what RGB32 holds.
    FScreen.CopyCaptured(reinterpret_cast<std::uint32_t*>(image.bits()),
                         static_cast<int>(image.bytesPerLine() / 4));
    if (!image.save(QString::fromStdString(file.string()), "PNG"))
      throw TDriverError("cannot write the screenshot " + file.string());
  }

  std::size_t ScreenDigest() override {
    CaptureAll();
    // FNV-1a over every pixel: enough to tell a window's arrival.
    std::size_t digest = 14695981039346656037ull;
    for (int y = 0; y < FScreen.Height(); ++y)
      for (int x = 0; x < FScreen.Width(); ++x)
        digest = (digest ^ FScreen.CapturedPixel(x, y)) * 1099511628211ull;
    return digest;
  }

  std::optional<TPoint> FindGoButton() override {
    CaptureAll();
    const int width = FScreen.Width();
    const int height = FScreen.Height();
    const auto white = [this](int x, int y) { return FScreen.CapturedPixel(x, y) == White; };
    for (int y = 0; y + LeastLogHeight <= height; ++y)
      for (int x = 0; x + LeastLogWidth <= width;) {
        int run = 0;
        while (x + run < width && white(x + run, y)) ++run;
        // The inside's top-left: no white above it nor left of it, and white
        // down both its sides.
        bool found = run >= LeastLogWidth && (y == 0 || !white(x, y - 1));
        for (int down = 1; found && down < LeastLogHeight; ++down)
          found = white(x, y + down) && white(x + LeastLogWidth - 1, y + down);
        if (found) {
          const TPoint origin{x - LogFrame - tileplayer::Memo1Layout.Left,
                              y - LogFrame - tileplayer::Memo1Layout.Top};
          return TPoint{
              origin.X + tileplayer::Button1Layout.Left + tileplayer::Button1Layout.Width / 2,
              origin.Y + tileplayer::Button1Layout.Top + tileplayer::Button1Layout.Height / 2};
        }
        x += run + 1;
      }
    return std::nullopt;
  }

 private:
  void CaptureAll() {
    Session<int>("read the screen", [this] {
      FScreen.Capture({0, 0, FScreen.Width(), FScreen.Height()});
      return 0;
    });
  }

  std::shared_ptr<tileplayer::TGnomeDesktop> FDesktop;
  tileplayer::TGnomeScreen FScreen;
  tileplayer::TGnomeMouse FMouse;
};

}  // namespace

std::unique_ptr<TGnomeHands> OpenGnomeHands() {
  try {
    return std::make_unique<TMutterHands>();
  } catch (const TDesktopError& error) {
    throw TDriverError(std::string("cannot use the demo's mutter: ") + error.what());
  }
}

}  // namespace tiledemo
