// Speed of reading the screen and clicking on it through KWin: a pass's square,
// the whole workspace, the first screenshot of a program, a settled capture,
// one click, and a whole pass, on a board painted by a native client.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bench_sinks.h"
#include "board_grid.h"
#include "captured_picture.h"
#include "kwin_desktop.h"
#include "kwin_mouse.h"
#include "kwin_screen.h"
#include "rectangle_finder.h"
#include "settled_capture_bench.h"
#include "test_client.h"

namespace tileplayer {
namespace {

// Where the benchmarks put their board, clear of the screen's edges.
constexpr TRect BoardArea{64, 48, 64 + CaptureSize, 48 + CaptureSize};

// A board of a hundred different tiles, with no rectangle to find.
std::uint32_t BoardPattern(int x, int y) {
  const int column = (x - BoardArea.Left) / CellPitch + 1;
  const int row = (y - BoardArea.Top) / CellPitch + 1;
  return 0xFF000000u | static_cast<std::uint32_t>(column * 25) << 16 |
         static_cast<std::uint32_t>(row * 25) << 8 | 200u;
}

// Everything the benchmarks share, made on first use and kept to the end.
struct TBenchDesktop {
  test::TTestClient Client;
  int Board = Client.ShowLayer("Virtual-0", 0, 0, BoardArea, 1, BoardPattern);
  std::shared_ptr<TKwinDesktop> Desktop = std::make_shared<TKwinDesktop>();
  TKwinScreen Screen{Desktop};
  TKwinMouse Mouse{Desktop};
  // KWin's first screenshot of a session costs far more than any later one.
  bool Warm = [this] {
    Screen.Capture(BoardArea);
    return true;
  }();
};

TBenchDesktop& Shared() {
  static auto* desktop = new TBenchDesktop;
  return *desktop;
}

// A pass's square, as a run captures it.
void BM_CaptureKwin(benchmark::State& state) {
  TBenchDesktop& shared = Shared();
  for (auto _ : state) {
    shared.Screen.Capture(BoardArea);
    benchmark::DoNotOptimize(shared.Screen.CapturedPixel(CellCenter(5), CellCenter(5)));
  }
}
BENCHMARK(BM_CaptureKwin)->Unit(benchmark::kMillisecond)->UseRealTime();

// What locating the board on Go reads: every output, with every pixel converted.
void BM_CaptureKwinWorkspace(benchmark::State& state) {
  TBenchDesktop& shared = Shared();
  const TPoint origin = shared.Screen.Origin();
  const int width = shared.Screen.Width() - origin.X;
  const int height = shared.Screen.Height() - origin.Y;
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * height);
  for (auto _ : state)
    shared.Screen.CopyRect({origin.X, origin.Y, origin.X + width, origin.Y + height},
                           picture.data(), width);
  state.counters["pixels"] = static_cast<double>(picture.size());
}
BENCHMARK(BM_CaptureKwinWorkspace)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a program pays to open the screen: connections of its own to KWin and
// the session bus, and a screenshot of one pixel that asks for authorisation.
void BM_CaptureKwinFirst(benchmark::State& state) {
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    TKwinScreen screen(std::make_shared<TKwinDesktop>());
    benchmark::DoNotOptimize(&screen);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
}
BENCHMARK(BM_CaptureKwinFirst)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// A pass's square of a still board, settled on screenshots taken one after
// another: KWin tells the player of no change.
void BM_SettledCaptureKwin(benchmark::State& state) {
  MeasureSettledCapture(state, Shared().Screen, BoardArea);
}
TILEPLAYER_SETTLED_CAPTURE_BENCHMARK(BM_SettledCaptureKwin);

// One click: motion, press and release, and KWin's report of the pointer.
void BM_ClickKwin(benchmark::State& state) {
  TBenchDesktop& shared = Shared();
  int step = 0;
  for (auto _ : state) {
    shared.Mouse.ClickAt(BoardArea.Left + CellCenter(1 + step % 2), BoardArea.Top + CellCenter(5));
    ++step;
  }
}
BENCHMARK(BM_ClickKwin)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One pass of a play run, without the pause between passes: the capture, the
// hundred sampled pixels, the search, and the picture handed to the window.
void BM_PassKwin(benchmark::State& state) {
  TBenchDesktop& shared = Shared();
  TCapturedPicture picture(shared.Screen);
  std::optional<TCapturedPicture> handedOver;
  TNullLog log;
  TNullMessage message;
  TRect corner;
  for (auto _ : state) {
    shared.Screen.Capture(BoardArea);
    picture.ClearPaint();
    ReadBoard(picture, log);
    handedOver = picture;
    benchmark::DoNotOptimize(BoardHasZero());
    benchmark::DoNotOptimize(FindRectangle(corner, message));
  }
}
BENCHMARK(BM_PassKwin)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tileplayer

int main(int argc, char** argv) {
  // The pointer's reports and the session bus go through Qt.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
