// The demo's pointer and eyes on a wlroots compositor, through the player's
// own wlroots backend.
#include <QImage>
#include <cstdint>
#include <functional>
#include <string>

#include "driver_error.h"
#include "sway_desktop.h"
#include "wayland_connection.h"
#include "wlroots_error.h"
#include "wlroots_pointer.h"
#include "wlroots_screen.h"

namespace tiledemo {

namespace {

// Runs `step` and turns the compositor's failure into the demo's, saying what
// the demo was doing.
template <typename T>
T Compositor(const char* doing, const std::function<T()>& step) {
  try {
    return step();
  } catch (const tileplayer::TWlrootsError& error) {
    throw TDriverError(std::string("cannot ") + doing + " on the demo's sway: " + error.what());
  }
}

class TWlrootsHands final : public TDemoHands {
 public:
  explicit TWlrootsHands(const std::string& socket)
      : FConnection(Compositor<std::string>("connect", [&] { return socket; })),
        FPointer(FConnection),
        FScreen(FConnection) {}

  int ScreenWidth() override {
    const tileplayer::TRect extent = Extent();
    return extent.Right - extent.Left;
  }
  int ScreenHeight() override {
    const tileplayer::TRect extent = Extent();
    return extent.Bottom - extent.Top;
  }
  void ClickAt(TPoint where) override {
    Compositor<int>("click", [&] {
      FPointer.ClickAt(where.X, where.Y);
      return 0;
    });
  }
  void MoveTo(TPoint where) override {
    Compositor<int>("move the pointer", [&] {
      FPointer.MoveTo(where.X, where.Y);
      return 0;
    });
  }
  void SaveScreenshot(const std::filesystem::path& file) override {
    const tileplayer::TRect extent = Extent();
    QImage image(extent.Right - extent.Left, extent.Bottom - extent.Top, QImage::Format_RGB32);
    if (image.isNull()) throw TDriverError("no memory for a picture of the whole layout");
    // The screen writes 0xFFRRGGBB words, which is what RGB32 holds.
    Compositor<int>("read the screen", [&] {
      FScreen.Capture(extent, reinterpret_cast<std::uint32_t*>(image.bits()),
                      static_cast<int>(image.bytesPerLine() / 4));
      return 0;
    });
    if (!image.save(QString::fromStdString(file.string()), "PNG"))
      throw TDriverError("cannot write the screenshot " + file.string());
  }

 private:
  tileplayer::TRect Extent() {
    return Compositor<tileplayer::TRect>("read the layout", [this] { return FScreen.Extent(); });
  }

  tileplayer::TWaylandConnection FConnection;
  tileplayer::TWlrootsPointer FPointer;
  tileplayer::TWlrootsScreen FScreen;
};

}  // namespace

std::unique_ptr<TDemoHands> OpenWlrootsHands(const std::string& socket) {
  try {
    return std::make_unique<TWlrootsHands>(socket);
  } catch (const tileplayer::TWlrootsError& error) {
    throw TDriverError(std::string("cannot use the demo's sway: ") + error.what());
  }
}

}  // namespace tiledemo
