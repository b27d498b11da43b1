// Speed of reading the screen and clicking on it, on whatever X display is set:
// each way of capturing a pass's square, a whole pass, a settled capture, and
// one click.
#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "bench_sinks.h"
#include "board_grid.h"
#include "board_window.h"
#include "captured_picture.h"
#include "desktop_canvas.h"
#include "desktop_error.h"
#include "pixel_picture.h"
#include "rectangle_finder.h"
#include "settled_capture_bench.h"
#include "x_display.h"
#include "xtest_mouse.h"

// The X11 backend's shared memory grabber last: it brings Xlib's macros, which
// would otherwise clash with Qt's names.
#include "shm_grabber.h"

namespace tileplayer {
namespace {

// Where the benchmarks put their board, clear of the screen's edges.
constexpr TRect BoardArea{64, 48, 64 + CaptureSize, 48 + CaptureSize};

// Everything the benchmarks share, made on first use. Left alive to the end of
// the process, as the Qt application must be.
struct TDesktop {
  testing::TBoardWindow Board{BoardArea};
  TDesktopCanvas SharedMemory{"", TCaptureMethod::Fastest};
  TDesktopCanvas GetImage{"", TCaptureMethod::GetImage};
  TXTestMouse Mouse;
  std::unique_ptr<QGuiApplication> Qt;
};

// Returns the shared desktop, or nullptr after marking `state` skipped when
// there is no X display to run on.
TDesktop* Desktop(benchmark::State& state) {
  static std::string failure;
  static TDesktop* desktop = [] {
    try {
      return new TDesktop;
    } catch (const TDesktopError& error) {
      failure = error.what();
      return static_cast<TDesktop*>(nullptr);
    }
  }();
  if (desktop == nullptr) state.SkipWithError(("no X display to measure: " + failure).c_str());
  return desktop;
}

void CaptureThrough(benchmark::State& state, TDesktopCanvas& canvas) {
  TPixelPicture picture(CaptureSize, CaptureSize);
  for (auto _ : state) {
    canvas.CopyRect(BoardArea, picture.Bits(), picture.Width());
    benchmark::DoNotOptimize(picture.Bits());
  }
}

void BM_CaptureShm(benchmark::State& state) {
  TDesktop* desktop = Desktop(state);
  if (desktop == nullptr) return;
  if (!desktop->SharedMemory.UsesSharedMemory()) {
    state.SkipWithError("the X server shares no memory with this process");
    return;
  }
  CaptureThrough(state, desktop->SharedMemory);
}
BENCHMARK(BM_CaptureShm)->Unit(benchmark::kMicrosecond);

void BM_CaptureXGetImage(benchmark::State& state) {
  TDesktop* desktop = Desktop(state);
  if (desktop == nullptr) return;
  CaptureThrough(state, desktop->GetImage);
}
BENCHMARK(BM_CaptureXGetImage)->Unit(benchmark::kMicrosecond);

void BM_CaptureQtGrab(benchmark::State& state) {
  TDesktop* desktop = Desktop(state);
  if (desktop == nullptr) return;
  if (desktop->Qt == nullptr) {
    static int argc = 3;
    static char name[] = "tileplayer_bench";
    static char platformOption[] = "-platform";
    static char platform[] = "xcb";
    static char* argv[] = {name, platformOption, platform, nullptr};
    desktop->Qt = std::make_unique<QGuiApplication>(argc, argv);
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  TPixelPicture picture(CaptureSize, CaptureSize);
  for (auto _ : state) {
    const QImage image =
        screen->grabWindow(0, BoardArea.Left, BoardArea.Top, CaptureSize, CaptureSize)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < CaptureSize; ++y)
      std::memcpy(picture.Bits() + y * CaptureSize, image.constScanLine(y), CaptureSize * 4);
    benchmark::DoNotOptimize(picture.Bits());
  }
}
BENCHMARK(BM_CaptureQtGrab)->Unit(benchmark::kMicrosecond);

// The practical limit of a pass: the server's copy of the square into one
// shared segment, kept from one copy to the next, with nothing read from it.
void BM_ShmRoundTrip(benchmark::State& state) {
  TDesktop* desktop = Desktop(state);
  if (desktop == nullptr) return;
  const TXDisplay display("");
  const std::unique_ptr<TShmGrabber> grabber =
      TShmGrabber::TryCreate(display, CaptureSize, CaptureSize);
  if (grabber == nullptr) {
    state.SkipWithError("the X server shares no memory with this process");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(
        grabber->Grab(BoardArea.Left, BoardArea.Top, CaptureSize, CaptureSize));
}
BENCHMARK(BM_ShmRoundTrip)->Unit(benchmark::kMicrosecond);

// One pass of a play run, without the pause between passes: the capture, the
// hundred sampled pixels, the search, and the picture handed to the window,
// which converts it only when it is shown.
void BM_Pass(benchmark::State& state) {
  TDesktop* desktop = Desktop(state);
  if (desktop == nullptr) return;
  TCapturedPicture picture(desktop->SharedMemory);
  std::optional<TCapturedPicture> handedOver;
  TNullLog log;
  TNullMessage message;
  TRect corner;
  for (auto _ : state) {
    desktop->SharedMemory.Capture(BoardArea);
    picture.ClearPaint();
    ReadBoard(picture, log);
    handedOver = picture;
    benchmark::DoNotOptimize(BoardHasZero());
    benchmark::DoNotOptimize(FindRectangle(corner, message));
  }
}
BENCHMARK(BM_Pass)->Unit(benchmark::kMicrosecond);

// A pass's square of a board that does not change, settled by capturing it
// through shared memory again and again.
void BM_SettledCaptureX11(benchmark::State& state) {
  TDesktop* desktop = Desktop(state);
  if (desktop == nullptr) return;
  MeasureSettledCapture(state, desktop->SharedMemory, BoardArea);
}
TILEPLAYER_SETTLED_CAPTURE_BENCHMARK(BM_SettledCaptureX11);

void BM_ClickAt(benchmark::State& state) {
  TDesktop* desktop = Desktop(state);
  if (desktop == nullptr) return;
  for (auto _ : state)
    desktop->Mouse.ClickAt(BoardArea.Left + CellCenter(5), BoardArea.Top + CellCenter(5));
}
BENCHMARK(BM_ClickAt)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tileplayer
