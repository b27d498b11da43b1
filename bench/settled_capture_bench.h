// What knowing that a square has not changed costs: settled captures of a
// still square on the real clock, through any backend's screen.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "clock.h"
#include "play_run.h"
#include "screen_source.h"

namespace tileplayer {

// The real clock, counting the sleeps between a settled capture's looks.
class TLookCountingClock final : public TClock {
 public:
  void Sleep(int milliseconds) override {
    ++Sleeps;
    FInner.Sleep(milliseconds);
  }
  std::int64_t NowMs() override { return FInner.NowMs(); }
  long Sleeps = 0;

 private:
  TSystemClock FInner;
};

// Times settled captures of `Area` of `Screen`, where nothing must move:
// watching the cell centres a run watches with state.range(0) 0, the whole
// square with 1. Reports the looks per capture.
inline void MeasureSettledCapture(benchmark::State& state, TScreenSource& screen,
                                  const TRect& area) {
  const std::vector<TPoint> watched =
      state.range(0) == 0 ? BoardSamplePixels() : std::vector<TPoint>{};
  TLookCountingClock clock;
  for (auto _ : state) {
    if (screen.CaptureSettled(area, {watched, false, 5000}, clock, [] { return false; }) !=
        TSettleOutcome::Settled) {
      state.SkipWithError("the square did not settle: something moves on the screen");
      return;
    }
  }
  state.counters["looks"] =
      static_cast<double>(clock.Sleeps) / static_cast<double>(state.iterations());
}

}  // namespace tileplayer

// Registers `Function` as a settled-capture benchmark: cell centres and whole
// square, a few captures each, in milliseconds of real time, with the CPU time
// of every thread of the process.
#define TILEPLAYER_SETTLED_CAPTURE_BENCHMARK(Function) \
  BENCHMARK(Function)                                  \
      ->Arg(0)                                         \
      ->Arg(1)                                         \
      ->ArgName("whole_square")                        \
      ->Unit(benchmark::kMillisecond)                  \
      ->Iterations(10)                                 \
      ->UseRealTime()                                  \
      ->MeasureProcessCPUTime()
