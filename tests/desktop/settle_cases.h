// The settled capture played on a backend's real screen: the same cases for
// every backend, each painting through its own server or compositor.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "clock.h"
#include "screen_source.h"

namespace tileplayer::testing {

// The colour a square shows as picture `Picture` (0, 1, 2, ...), as 0xFFRRGGBB:
// channels at 0 or full scale only, which every depth shows exactly.
inline std::uint32_t SettlePictureColor(int picture) {
  constexpr std::uint32_t Colors[] = {0xFF0000FFu, 0xFFFFFF00u, 0xFF00FF00u, 0xFFFF00FFu};
  return Colors[picture % 4];
}

// The real clock, which runs what the test scheduled once a sleep ends at or
// after its time, counted from Start.
class TScriptedClock final : public TClock {
 public:
  // Runs `Action` after the first sleep that ends `AtMs` or more after Start.
  void At(int atMs, std::function<void()> action) { FScript.push_back({atMs, std::move(action)}); }
  void Start() { FStart = NowMs(); }
  // Returns the milliseconds since Start.
  std::int64_t Elapsed() { return NowMs() - FStart; }
  // Returns when the last scripted action ran, counted from Start.
  std::int64_t LastActionMs() const { return FLastAction; }

  void Sleep(int milliseconds) override {
    FInner.Sleep(milliseconds);
    for (auto& [atMs, action] : FScript) {
      if (!action || Elapsed() < atMs) continue;
      const auto run = std::move(action);
      action = nullptr;
      run();
      FLastAction = Elapsed();
    }
  }
  std::int64_t NowMs() override { return FInner.NowMs(); }

 private:
  TSystemClock FInner;
  std::vector<std::pair<int, std::function<void()>>> FScript;
  std::int64_t FStart = 0;
  std::int64_t FLastAction = 0;
};

// Plays the settled capture's cases on `Screen` for `Square`: `Paint(n)` shows
// picture n (in SettlePictureColor) over the whole square and returns once the
// screen shows it; `PaintElsewhere(n)` changes a part of the same output
// outside the square.
inline void ExpectSettledCaptures(TScreenSource& screen, const TRect& square,
                                  const std::function<void(int)>& paint,
                                  const std::function<void(int)>& paintElsewhere) {
  const auto shown = [&] {
    return screen.CapturedPixel((square.Right - square.Left) / 2, (square.Bottom - square.Top) / 2);
  };
  const auto never = [] { return false; };
  {
    SCOPED_TRACE("a still square settles once SettleMs have shown it unchanged");
    paint(0);
    TScriptedClock clock;
    clock.Start();
    EXPECT_EQ(screen.CaptureSettled(square, {{}, false, 5000}, clock, never),
              TSettleOutcome::Settled);
    EXPECT_GE(clock.Elapsed(), SettleMs);
    EXPECT_EQ(shown(), SettlePictureColor(0));
  }
  {
    SCOPED_TRACE("a square that changes settles after its last change");
    paint(0);
    TScriptedClock clock;
    for (int step = 1; step <= 3; ++step) clock.At(60 * step, [&, step] { paint(step); });
    clock.Start();
    EXPECT_EQ(screen.CaptureSettled(square, {{}, false, 10000}, clock, never),
              TSettleOutcome::Settled);
    EXPECT_GE(clock.Elapsed(), clock.LastActionMs() + SettleMs);
    EXPECT_EQ(shown(), SettlePictureColor(3));
  }
  {
    SCOPED_TRACE("a square unchanged since the last capture waits for its deadline");
    paint(0);
    screen.Capture(square);
    TScriptedClock clock;
    clock.Start();
    EXPECT_EQ(screen.CaptureSettled(square, {{}, true, 600}, clock, never),
              TSettleOutcome::TimedOut);
    EXPECT_GE(clock.Elapsed(), 600);
    EXPECT_EQ(shown(), SettlePictureColor(0));
  }
  {
    SCOPED_TRACE("changes elsewhere on the screen are no change of the square");
    paint(0);
    screen.Capture(square);
    TScriptedClock clock;
    for (int step = 1; step <= 4; ++step) clock.At(100 * step, [&, step] { paintElsewhere(step); });
    clock.Start();
    EXPECT_EQ(screen.CaptureSettled(square, {{}, true, 600}, clock, never),
              TSettleOutcome::TimedOut);
    EXPECT_EQ(shown(), SettlePictureColor(0));
  }
  {
    SCOPED_TRACE("a square that changes after the last capture settles on its change");
    paint(0);
    screen.Capture(square);
    TScriptedClock clock;
    clock.At(100, [&] { paint(2); });
    clock.Start();
    EXPECT_EQ(screen.CaptureSettled(square, {{}, true, 10000}, clock, never),
              TSettleOutcome::Settled);
    EXPECT_GE(clock.Elapsed(), clock.LastActionMs() + SettleMs);
    EXPECT_EQ(shown(), SettlePictureColor(2));
  }
  {
    SCOPED_TRACE("the stop ends the wait at its next look");
    paint(0);
    screen.Capture(square);
    TScriptedClock clock;
    clock.Start();
    EXPECT_EQ(screen.CaptureSettled(square, {{}, true, 10000}, clock,
                                    [&] { return clock.Elapsed() >= 100; }),
              TSettleOutcome::Stopped);
    EXPECT_LT(clock.Elapsed(), 5000);
  }
}

}  // namespace tileplayer::testing
