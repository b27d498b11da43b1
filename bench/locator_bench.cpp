// Speed of finding the board on whole screens: a busy desktop, the worst case of
// a screen of one colour, where every pixel is compared, and a screen of noise.
#include <benchmark/benchmark.h>

#include "board_geometry.h"
#include "board_locator.h"
#include "desktop_painter.h"

namespace tileplayer {
namespace {

using namespace testing;

enum class TWallpaper { Desktop, Flat, Noise };

template <TWallpaper Wallpaper>
void LocateOnScreen(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  TScreen screen(width, height);
  switch (Wallpaper) {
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
  PaintBoard(screen, width / 2 - 123, height / 2 - 77,
             {tilegame::TileSide, Argb(tilegame::BackgroundColor), DealtColors(5, 1)});
  for (auto _ : state) {
    const TBoardLocation location = LocateBoard(screen.View());
    if (location.Status != TLocateStatus::Found) state.SkipWithError("the board was not found");
    benchmark::DoNotOptimize(location);
  }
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

}  // namespace
}  // namespace tileplayer
