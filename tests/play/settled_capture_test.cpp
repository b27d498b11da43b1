// The settled capture on a screen that changes with a fake clock's time.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "run_fakes.h"

namespace tileplayer {
namespace {

using namespace tileplayer::testing;

const TColor Blue = MakeColor(0, 0, 255);
const TColor Green = MakeColor(0, 200, 0);
const TColor Magenta = MakeColor(230, 0, 230);
const TColor Cyan = MakeColor(0, 220, 220);
const TRect Square{100, 100, 100 + CaptureSize, 100 + CaptureSize};

// A board that is `colors` taken in turn, each for `stepMs`, from `fromMs` until
// `untilMs`, and `last` from then on; `first` before `fromMs`.
std::function<TBoardColors(std::int64_t)> Steps(TColor first, std::int64_t fromMs,
                                                std::int64_t untilMs, int stepMs, TColor last) {
  return [=](std::int64_t ms) {
    if (ms < fromMs) return Uniform(first);
    if (ms >= untilMs) return Uniform(last);
    const TColor colors[] = {Green, Magenta, MakeColor(255, 140, 0)};
    return Uniform(colors[((ms - fromMs) / stepMs) % 3]);
  };
}

// A board that is `first` until the first of `changes`, then the colours of
// Steps in turn from one change to the next, and `last` from the last change on.
std::function<TBoardColors(std::int64_t)> ChangesAt(TColor first, std::vector<std::int64_t> changes,
                                                    TColor last) {
  return [=](std::int64_t ms) {
    const auto next = std::upper_bound(changes.begin(), changes.end(), ms);
    if (next == changes.begin()) return Uniform(first);
    if (next == changes.end()) return Uniform(last);
    const TColor colors[] = {Green, Magenta, MakeColor(255, 140, 0)};
    return Uniform(colors[(next - changes.begin() - 1) % 3]);
  };
}

TEST(SettledCaptureTest, WaitsUntilTheWatchedPixelsHaveBeenStillForSettleMs) {
  constexpr std::int64_t Never = 1'000'000;
  struct TCase {
    const char* Name;
    std::function<TBoardColors(std::int64_t)> Shows;
    bool AfterChange;
    int DeadlineMs;
    TSettleOutcome Outcome;
    std::int64_t EndsAtMs;
    TColor Shown;  // what the capture shows at the end
    // Background pixels drawn white from the start, as a pointer left there.
    std::vector<TPoint> Marked = {};
    // Whether only the cell centres are watched.
    bool CentersOnly = false;
  };
  const TCase cases[] = {
      {"still at once", Steps(Blue, Never, Never, 20, Blue), false, 2000, TSettleOutcome::Settled,
       SettleMs, Blue},
      {"changing for 300 ms, then still", Steps(Green, 0, 300, 20, Blue), false, 2000,
       TSettleOutcome::Settled, 300 + SettleMs, Blue},
      {"never still", Steps(Green, 0, Never, 20, Blue), false, 2000, TSettleOutcome::TimedOut, 2000,
       Magenta},
      {"unchanged after a move: the full wait", Steps(Blue, Never, Never, 20, Blue), true,
       MoveWaitMs, TSettleOutcome::TimedOut, MoveWaitMs, Blue},
      {"a move answered at once", Steps(Blue, 1, 1, 20, Cyan), true, MoveWaitMs,
       TSettleOutcome::Settled, 10 + SettleMs, Cyan},
      {"a move answered by 400 ms of animation", Steps(Blue, 50, 450, 30, Cyan), true, MoveWaitMs,
       TSettleOutcome::Settled, 450 + SettleMs, Cyan},
      // A busy machine slows a game's animation down, and a step then holds
      // longer than SettleMs: a step held once is taken as one the game may
      // hold again.
      {"an animation slowed to 120 ms steps, one of them held 200 ms",
       ChangesAt(Blue, {50, 170, 290, 410, 610}, Cyan), true, MoveWaitMs, TSettleOutcome::Settled,
       610 + StepMargin * 200, Cyan},
      {"an answer that never settles", Steps(Blue, 50, Never, 30, Cyan), true, MoveWaitMs,
       TSettleOutcome::TimedOut, MoveWaitMs, Green},
      {"a pointer between the cells is a change of the square",
       Steps(Blue, Never, Never, 20, Blue),
       true,
       MoveWaitMs,
       TSettleOutcome::Settled,
       10 + SettleMs,
       Blue,
       {{38, 38}, {39, 40}}},
      {"but not of its cell centres",
       Steps(Blue, Never, Never, 20, Blue),
       true,
       MoveWaitMs,
       TSettleOutcome::TimedOut,
       MoveWaitMs,
       Blue,
       {{38, 38}, {39, 40}},
       true},
  };
  for (const TCase& c : cases) {
    TEvents events;
    TFakeClock clock(events);
    TTimedScreen screen(clock);
    screen.Shows = c.Shows;
    // The last pass's capture, before the pointer came to rest in the square.
    screen.Capture(Square);
    screen.Marked = [&c](std::int64_t) { return c.Marked; };
    const TSettleRequest request{c.CentersOnly ? BoardSamplePixels() : std::vector<TPoint>{},
                                 c.AfterChange, c.DeadlineMs};
    const TSettleOutcome outcome =
        screen.CaptureSettled(Square, request, clock, [] { return false; });
    EXPECT_EQ(outcome, c.Outcome) << c.Name;
    EXPECT_EQ(clock.NowMs(), c.EndsAtMs) << c.Name;
    EXPECT_EQ(screen.CapturedPixel(CellCenter(5), CellCenter(5)), ArgbFromColor(c.Shown)) << c.Name;
  }
}

TEST(SettledCaptureTest, TheStopEndsTheWaitAtOnce) {
  for (const bool afterChange : {false, true}) {
    TEvents events;
    TFakeClock clock(events);
    TTimedScreen screen(clock);
    screen.Shows = Steps(Blue, 0, 1'000'000, 20, Blue);
    screen.Capture(Square);
    std::optional<std::int64_t> askedAfterStop;
    const TSettleOutcome outcome =
        screen.CaptureSettled(Square, {{}, afterChange, 2000}, clock, [&] {
          if (clock.NowMs() < 70) return false;
          askedAfterStop = askedAfterStop.value_or(clock.NowMs());
          return true;
        });
    EXPECT_EQ(outcome, TSettleOutcome::Stopped) << afterChange;
    EXPECT_EQ(clock.NowMs(), 70) << afterChange;
    EXPECT_EQ(askedAfterStop, 70) << afterChange;
  }
}

TEST(SettledCaptureTest, AScreenWithAChangeSignalCapturesOnlyWhenItFires) {
  // A change signal that fires for a change elsewhere on the screen, as a
  // compositor's damage does: the capture it brings shows the same square.
  class TSignalledScreen final : public TScreenSource {
   public:
    explicit TSignalledScreen(TClock& clock) : FClock(clock) {}
    int Captures = 0;
    int LatencyMs = 0;
    int Width() const override { return 1920; }
    int Height() const override { return 1080; }
    void Capture(const TRect&) override { ++Captures; }
    std::uint32_t CapturedPixel(int, int) const override { return 0xFF0000FFu; }
    void CopyCaptured(std::uint32_t* destination, int stride) const override {
      for (int y = 0; y < CaptureSize; ++y)
        for (int x = 0; x < CaptureSize; ++x) destination[y * stride + x] = 0xFF0000FFu;
    }

   protected:
    bool RecaptureIfChanged(const TRect& source) override {
      if (FClock.NowMs() % 50 != 0) return false;
      Capture(source);
      return true;
    }
    int ChangeLatencyMs() const override { return LatencyMs; }

   private:
    TClock& FClock;
  };
  TEvents events;
  TFakeClock clock(events);
  TSignalledScreen screen(clock);
  EXPECT_EQ(screen.CaptureSettled(Square, {{}, false, 2000}, clock, [] { return false; }),
            TSettleOutcome::Settled);
  EXPECT_EQ(clock.NowMs(), SettleMs);
  // The first capture, and one for each of the signals at 50, 100 and 150 ms.
  EXPECT_EQ(screen.Captures, 4);

  // A screen that learns of a change up to 100 ms late waits that much more.
  screen.LatencyMs = 100;
  const std::int64_t start = clock.NowMs();
  EXPECT_EQ(screen.CaptureSettled(Square, {{}, false, 2000}, clock, [] { return false; }),
            TSettleOutcome::Settled);
  EXPECT_EQ(clock.NowMs() - start, SettleMs + 100);
}

// A server that keeps the last picture of a change until asked, as a busy
// compositor may: the square settles only once the asked-for picture came,
// and a change it brings starts the stillness anew.
TEST(SettledCaptureTest, AScreenThatHoldsBackItsLastPictureIsAskedForItBeforeSettling) {
  class THoldingScreen final : public TScreenSource {
   public:
    explicit THoldingScreen(TClock& clock) : FClock(clock) {}
    int Asks = 0;
    bool Answers = true;
    int Width() const override { return 1920; }
    int Height() const override { return 1080; }
    // The picture the server sent before it began holding back.
    void Capture(const TRect&) override { FShown = 0xFF00C800u; }
    std::uint32_t CapturedPixel(int, int) const override { return FShown; }
    void CopyCaptured(std::uint32_t* destination, int stride) const override {
      for (int y = 0; y < CaptureSize; ++y)
        for (int x = 0; x < CaptureSize; ++x) destination[y * stride + x] = FShown;
    }

   protected:
    // The server answers an ask 30 ms later, with the picture it held back.
    bool RecaptureIfChanged(const TRect&) override {
      if (!Answers || !FAskedAt || FClock.NowMs() < *FAskedAt + 30) return false;
      FAskedAt.reset();
      FShown = 0xFF00DCDCu;
      FAnswered = true;
      return true;
    }
    void AskForLatest() override {
      ++Asks;
      FAskedAt = FClock.NowMs();
      FAnswered = false;
    }
    bool LatestSeen() const override { return FAnswered; }

   private:
    TClock& FClock;
    std::uint32_t FShown = 0;
    std::optional<std::int64_t> FAskedAt;
    bool FAnswered = false;
  };
  TEvents events;
  TFakeClock clock(events);
  THoldingScreen screen(clock);
  EXPECT_EQ(screen.CaptureSettled(Square, {{}, false, 2000}, clock, [] { return false; }),
            TSettleOutcome::Settled);
  // Asked once still for SettleMs, the held picture came 30 ms later and
  // changed the square; asked again SettleMs after that, the same picture came.
  EXPECT_EQ(clock.NowMs(), SettleMs + 30 + SettleMs + 30);
  EXPECT_EQ(screen.Asks, 2);
  EXPECT_EQ(screen.CapturedPixel(0, 0), 0xFF00DCDCu);

  // A server that never answers: the deadline ends the wait, asked once.
  THoldingScreen silent(clock);
  silent.Answers = false;
  const std::int64_t start = clock.NowMs();
  EXPECT_EQ(silent.CaptureSettled(Square, {{}, false, 2000}, clock, [] { return false; }),
            TSettleOutcome::TimedOut);
  EXPECT_EQ(clock.NowMs() - start, 2000);
  EXPECT_EQ(silent.Asks, 1);
}

}  // namespace
}  // namespace tileplayer
