// Speed of reading the monitor and clicking on it through Mutter's screen cast
// and remote desktop input, how old the frame a capture reads is, and what a
// settled capture costs.
#include <benchmark/benchmark.h>
#include <QGuiApplication>

#include <chrono>
#include <cstdint>
#include <memory>

#include "gnome_desktop.h"
#include "gnome_mouse.h"
#include "gnome_screen.h"
#include "pattern_window.h"
#include "settled_capture_bench.h"

namespace tileplayer {
namespace {

// A pass reads a square this wide.
constexpr int PassSquare = 400;

std::uint32_t Plain(std::uint32_t color) { return 0xFF000000u | color; }

// Everything the benchmarks share, made on first use and kept to the end.
struct TBenchDesktop {
  std::shared_ptr<TGnomeDesktop> Desktop = std::make_shared<TGnomeDesktop>();
  TGnomeScreen Screen{Desktop};
  TGnomeMouse Mouse{Desktop};
  test::TPatternWindow Window{PassSquare, PassSquare, [](int, int) { return Plain(0x336699); }};
  bool Shown = Window.ShowPainted();
};

TBenchDesktop& Shared() {
  static auto* desktop = new TBenchDesktop;
  return *desktop;
}

void ReportAge(benchmark::State& state, double ageSumMs, double ageMaxMs) {
  state.counters["frame_age_ms"] = ageSumMs / static_cast<double>(state.iterations());
  state.counters["frame_age_max_ms"] = ageMaxMs;
  state.counters["fresh_wait_ms"] =
      static_cast<double>(Shared().Desktop->Stream.FreshPatience().count());
}

double Ms(std::chrono::nanoseconds span) { return static_cast<double>(span.count()) / 1e6; }

// A pass's square of a monitor that has not changed: the capture waits out
// its patience for a newer frame, then reads the newest.
void BM_CaptureGnome(benchmark::State& state) {
  TBenchDesktop& shared = Shared();
  double ageSum = 0, ageMax = 0;
  for (auto _ : state) {
    shared.Screen.Capture({0, 0, PassSquare, PassSquare});
    benchmark::DoNotOptimize(shared.Screen.CapturedPixel(PassSquare / 2, PassSquare / 2));
    ageSum += Ms(shared.Screen.LastFrameAge());
    ageMax = std::max(ageMax, Ms(shared.Screen.LastFrameAge()));
  }
  ReportAge(state, ageSum, ageMax);
}
BENCHMARK(BM_CaptureGnome)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// A pass's square right after a window repainted it, as after a click: the
// time until Mutter's frame of the change arrives and is read.
void BM_CaptureGnomeAfterChange(benchmark::State& state) {
  TBenchDesktop& shared = Shared();
  double ageSum = 0, ageMax = 0;
  std::uint32_t color = 0x102030;
  for (auto _ : state) {
    state.PauseTiming();
    color ^= 0x5A5A5A;
    shared.Window.Repaint([color](int, int) { return Plain(color); });
    state.ResumeTiming();
    shared.Screen.Capture({0, 0, 1280, 800});
    benchmark::DoNotOptimize(shared.Screen.CapturedPixel(640, 400));
    ageSum += Ms(shared.Screen.LastFrameAge());
    ageMax = std::max(ageMax, Ms(shared.Screen.LastFrameAge()));
  }
  ReportAge(state, ageSum, ageMax);
}
BENCHMARK(BM_CaptureGnomeAfterChange)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// A pass's square of a still monitor, settled on the stream's frames: Mutter
// sends none while nothing changes.
void BM_SettledCaptureGnome(benchmark::State& state) {
  MeasureSettledCapture(state, Shared().Screen, {0, 0, PassSquare, PassSquare});
}
TILEPLAYER_SETTLED_CAPTURE_BENCHMARK(BM_SettledCaptureGnome);

// One click: the motion, its echo in the cursor metadata, press and release.
void BM_ClickGnome(benchmark::State& state) {
  TBenchDesktop& shared = Shared();
  int step = 0;
  for (auto _ : state) {
    shared.Mouse.ClickAt(300 + (step % 2) * 40, 300);
    ++step;
    state.PauseTiming();
    test::ProcessEventsFor(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ClickGnome)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
}  // namespace tileplayer

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "wayland");
  qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
