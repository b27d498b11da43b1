// Speed of the board logic: one colour sweep per hue path, one board read and
// one fruitless rectangle search.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_sinks.h"
#include "board_grid.h"
#include "hue_paths.h"
#include "pixel_picture.h"
#include "rectangle_finder.h"

namespace tileplayer {
namespace {

template <int (*Hue)(TColor)>
void SweepAllColors(benchmark::State& state) {
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (std::uint32_t color = 0; color < (1u << 24); ++color)
      sum += static_cast<unsigned>(Hue(color));
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns_per_colour"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * (1 << 24),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HueValueAllColorsPortable(benchmark::State& state) {
  SweepAllColors<hue_portable::HueValue>(state);
}
BENCHMARK(BM_HueValueAllColorsPortable)->Unit(benchmark::kMillisecond);

void BM_HueValueAllColorsX87(benchmark::State& state) {
  if constexpr (HaveX87HuePath) {
    SweepAllColors<hue_x87::HueValue>(state);
  } else {
    state.SkipWithError("no x87 path on this machine");
  }
}
BENCHMARK(BM_HueValueAllColorsX87)->Unit(benchmark::kMillisecond);

// A picture with a different colour at every cell centre, as a real board has.
TPixelPicture BoardPicture() {
  TPixelPicture picture(CaptureSize, CaptureSize);
  for (int c = 1; c <= GridSize; ++c)
    for (int r = 1; r <= GridSize; ++r)
      picture.SetPixel(CellCenter(c), CellCenter(r), MakeColor(c * 25, r * 25, 200));
  return picture;
}

void BM_ReadBoard(benchmark::State& state) {
  const TPixelPicture original = BoardPicture();
  TPixelPicture picture = original;
  TNullLog log;
  for (auto _ : state) {
    // Undo the white dots of the last read, as a new capture would.
    for (int c = 1; c <= GridSize; ++c)
      for (int r = 1; r <= GridSize; ++r)
        picture.SetPixel(CellCenter(c), CellCenter(r),
                         original.GetPixel(CellCenter(c), CellCenter(r)));
    ReadBoard(picture, log);
    benchmark::DoNotOptimize(Board.Cells.data());
  }
}
BENCHMARK(BM_ReadBoard)->Unit(benchmark::kMicrosecond);

void BM_FindRectangleNone(benchmark::State& state) {
  for (int c = 1; c <= GridSize; ++c)
    for (int r = 1; r <= GridSize; ++r) Board(c, r) = static_cast<std::uint8_t>((c - 1) * 10 + r);
  TNullMessage message;
  TRect corner;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindRectangle(corner, message));
  }
}
BENCHMARK(BM_FindRectangleNone)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tileplayer

BENCHMARK_MAIN();
