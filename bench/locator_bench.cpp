// Speed of finding the board on whole screens: a busy desktop, the worst case of
// a screen of one colour, where every pixel is compared, a screen of noise, a
// desktop with no board, which a lossy picture searches twice, a JPEG of a
// desktop, whose board only the second search finds, and a busy desktop looked
// at for boards drawn at a desktop's scale too.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <vector>

#include "board_geometry.h"
#include "board_locator.h"
#include "board_scale.h"
#include "desktop_painter.h"

namespace tileplayer {
namespace {

using namespace testing;

enum class TWallpaper { Desktop, Flat, Noise };

TScreen PaintScreen(int width, int height, TWallpaper wallpaper, bool withBoard,
                    double boardScale = 1) {
  TScreen screen(width, height);
  switch (wallpaper) {
    case TWallpaper::Desktop:
      PaintDesktop(screen, 1);
      break;
    case TWallpaper::Flat:
      screen.Fill(0, 0, width, height, Argb(58, 110, 165));
      break;
    case TWallpaper::Noise:
      PaintNoise(screen, 1);
      break;
  }
  // Off the middle, and wholly on the screen at any scale.
  const int side = ScaledCaptureSize(boardScale);
  if (withBoard)
    PaintScaledBoard(screen, std::min(width / 2 - 123, width - side),
                     std::min(height / 2 - 77, height - side), boardScale,
                     {tilegame::TileSide, Argb(tilegame::BackgroundColor), DealtColors(5, 1)});
  return screen;
}

// Locates the board on `pixels` as long as the benchmark asks; the board must be
// found, or when `withBoard` is false, nothing may be.
void Locate(benchmark::State& state, const TPixelView& pixels, TPictureFidelity fidelity,
            bool withBoard, const std::vector<double>& scales = {1}) {
  for (auto _ : state) {
    const TBoardLocation location = LocateBoard(pixels, fidelity, scales);
    if ((location.Status == TLocateStatus::Found) != withBoard)
      state.SkipWithError("the locator's answer is wrong");
    benchmark::DoNotOptimize(location);
  }
}

template <TWallpaper Wallpaper, TPictureFidelity Fidelity = TPictureFidelity::Exact,
          bool WithBoard = true>
void LocateOnScreen(benchmark::State& state) {
  const TScreen screen = PaintScreen(static_cast<int>(state.range(0)),
                                     static_cast<int>(state.range(1)), Wallpaper, WithBoard);
  Locate(state, screen.View(), Fidelity, WithBoard);
}

void BM_LocateBoard(benchmark::State& state) { LocateOnScreen<TWallpaper::Desktop>(state); }
BENCHMARK(BM_LocateBoard)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_LocateBoardFlatScreen(benchmark::State& state) { LocateOnScreen<TWallpaper::Flat>(state); }
BENCHMARK(BM_LocateBoardFlatScreen)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

void BM_LocateBoardNoiseScreen(benchmark::State& state) {
  LocateOnScreen<TWallpaper::Noise>(state);
}
BENCHMARK(BM_LocateBoardNoiseScreen)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

// A lossy picture with no board: both searches run to the end.
void BM_LocateNoBoardInLossyPicture(benchmark::State& state) {
  LocateOnScreen<TWallpaper::Desktop, TPictureFidelity::Lossy, false>(state);
}
BENCHMARK(BM_LocateNoBoardInLossyPicture)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

// The busy desktop saved as a JPEG at quality 85 and read back.
void BM_LocateBoardInJpeg(benchmark::State& state) {
  const TScreen screen = PaintScreen(static_cast<int>(state.range(0)),
                                     static_cast<int>(state.range(1)), TWallpaper::Desktop, true);
  const TPixelView view = screen.View();
  const QImage image(reinterpret_cast<const uchar*>(view.Pixels), view.Width, view.Height,
                     static_cast<qsizetype>(view.Stride) * 4, QImage::Format_RGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(85);
  if (!writer.write(image)) {
    state.SkipWithError("no JPEG writer");
    return;
  }
  const QImage jpeg = QImage::fromData(bytes, "jpeg").convertToFormat(QImage::Format_RGB32);
  Locate(state,
         TPixelView{reinterpret_cast<const std::uint32_t*>(jpeg.constBits()), jpeg.width(),
                    jpeg.height(), static_cast<int>(jpeg.bytesPerLine() / 4)},
         TPictureFidelity::Lossy, true);
}
BENCHMARK(BM_LocateBoardInJpeg)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

// The busy desktop of BM_LocateBoard with its board drawn at range(2) / 100,
// searched at 1 and 150 %, as Ctrl+F on a desktop at 150 % searches it.
void BM_LocateBoardOnDesktopAt150(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(2)) / 100;
  const TScreen screen =
      PaintScreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                  TWallpaper::Desktop, true, scale);
  Locate(state, screen.View(), TPictureFidelity::Exact, true, {1, 1.5});
}
BENCHMARK(BM_LocateBoardOnDesktopAt150)
    ->Args({1920, 1080, 100})
    ->Args({1920, 1080, 150})
    ->Args({3840, 2160, 100})
    ->Args({3840, 2160, 150})
    ->Unit(benchmark::kMillisecond);

// The same desktop, its board at range(2) / 100, searched at every quarter
// scale from 1 to 3, as --analyze searches a screenshot.
void BM_LocateBoardAtQuarterScales(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(2)) / 100;
  const TScreen screen =
      PaintScreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                  TWallpaper::Desktop, true, scale);
  Locate(state, screen.View(), TPictureFidelity::Exact, true, QuarterScales());
}
BENCHMARK(BM_LocateBoardAtQuarterScales)
    ->Args({1920, 1080, 100})
    ->Args({1920, 1080, 200})
    ->Args({3840, 2160, 100})
    ->Args({3840, 2160, 200})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tileplayer
