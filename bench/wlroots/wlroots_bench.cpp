// Speed of reading the screen and clicking on it on a wlroots compositor, on
// whatever WAYLAND_DISPLAY is set: a pass's square back to back and after a
// pause, its sample points alone, the whole layout, a settled capture, and one
// click.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board_types.h"
#include "settled_capture_bench.h"
#include "wayland_connection.h"
#include "wlroots_error.h"
#include "wlroots_pointer.h"
#include "wlroots_screen.h"
#include "wlroots_screen_source.h"

namespace tileplayer {
namespace {

// Where the benchmarks put their board, clear of the screen's edges.
constexpr TRect BoardArea{64, 48, 64 + CaptureSize, 48 + CaptureSize};

// Everything the benchmarks share, made on first use.
struct TDesktop {
  TWaylandConnection Connection;
  TWlrootsScreen Screen{Connection};
  TWlrootsPointer Pointer{Connection};
  // The screen as a run reads it, on a connection of its own.
  TWlrootsScreenSource Source;
};

// Returns the shared desktop, or nullptr after marking `state` skipped when
// there is no wlroots compositor to run on.
TDesktop* Desktop(benchmark::State& state) {
  static std::string failure;
  static TDesktop* desktop = [] {
    try {
      return new TDesktop;
    } catch (const TWlrootsError& error) {
      failure = error.what();
      return static_cast<TDesktop*>(nullptr);
    }
  }();
  if (desktop == nullptr)
    state.SkipWithError(("no wlroots compositor to measure: " + failure).c_str());
  return desktop;
}

// Back to back: every copy after the first waits for the output's next frame.
void BM_CaptureWlroots(benchmark::State& state) {
  TDesktop* desktop = Desktop(state);
  if (desktop == nullptr) return;
  std::vector<std::uint32_t> picture(CaptureSize * CaptureSize);
  for (auto _ : state) {
    desktop->Screen.Capture(BoardArea, picture.data(), CaptureSize);
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BM_CaptureWlroots)->Unit(benchmark::kMicrosecond);

// As a run captures: once after a pause far longer than a frame.
void BM_CaptureWlrootsAfterPause(benchmark::State& state) {
  TDesktop* desktop = Desktop(state);
  if (desktop == nullptr) return;
  std::vector<std::uint32_t> picture(CaptureSize * CaptureSize);
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state.ResumeTiming();
    desktop->Screen.Capture(BoardArea, picture.data(), CaptureSize);
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BM_CaptureWlrootsAfterPause)->Unit(benchmark::kMicrosecond)->Iterations(30);

// The copy alone, converting only the hundred cell centres a pass reads.
void BM_GrabWlrootsSamplePoints(benchmark::State& state) {
  TDesktop* desktop = Desktop(state);
  if (desktop == nullptr) return;
  for (auto _ : state) {
    desktop->Screen.Grab(BoardArea);
    std::uint32_t sum = 0;
    for (int row = 1; row <= GridSize; ++row)
      for (int column = 1; column <= GridSize; ++column)
        sum += desktop->Screen.PixelAt(BoardArea.Left + CellCenter(column),
                                       BoardArea.Top + CellCenter(row));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_GrabWlrootsSamplePoints)->Unit(benchmark::kMicrosecond);

// What locating the board on Go reads: every output.
void BM_CaptureWlrootsWholeLayout(benchmark::State& state) {
  TDesktop* desktop = Desktop(state);
  if (desktop == nullptr) return;
  const TRect extent = desktop->Screen.Extent();
  const int width = extent.Right - extent.Left;
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) *
                                     (extent.Bottom - extent.Top));
  for (auto _ : state) {
    desktop->Screen.Capture(extent, picture.data(), width);
    benchmark::DoNotOptimize(picture.data());
  }
  state.counters["pixels"] = static_cast<double>(picture.size());
}
BENCHMARK(BM_CaptureWlrootsWholeLayout)->Unit(benchmark::kMillisecond);

// A pass's square where nothing moves, settled on the compositor's damage.
void BM_SettledCaptureWlroots(benchmark::State& state) {
  TDesktop* desktop = Desktop(state);
  if (desktop == nullptr) return;
  MeasureSettledCapture(state, desktop->Source, BoardArea);
}
TILEPLAYER_SETTLED_CAPTURE_BENCHMARK(BM_SettledCaptureWlroots);

void BM_ClickWlroots(benchmark::State& state) {
  TDesktop* desktop = Desktop(state);
  if (desktop == nullptr) return;
  for (auto _ : state)
    desktop->Pointer.ClickAt(BoardArea.Left + CellCenter(5), BoardArea.Top + CellCenter(5));
}
BENCHMARK(BM_ClickWlroots)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tileplayer

BENCHMARK_MAIN();
