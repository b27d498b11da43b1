// The run's waits on a screen that changes with a fake clock's time: the
// settled first capture, the confirmed stop, and the fast pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "board_grid.h"
#include "run_fakes.h"

namespace tileplayer {
namespace {

using namespace tileplayer::testing;

const TColor Blue = MakeColor(0, 0, 255);
const TColor Gray = MakeColor(128, 128, 128);
const TColor Black = MakeColor(0, 0, 0);
// Two colours an animation of the game's tiles alternates between.
const TColor AnimationColors[] = {MakeColor(230, 0, 230), MakeColor(255, 140, 0)};
constexpr std::int64_t Never = 1'000'000'000;

// A game of uniform boards on a screen that follows a fake clock: the board
// each move leads to, a run of animation after each move's fourth click, and
// whatever the test lays over the screen at some moments.
class PlayPaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Board = TBoard{};
    FClock.Logged = false;
    FMouse.AfterClick = [this] {
      if (FMouse.Clicks.size() % 4 == 0) FMoveEnds.push_back(FClock.NowMs());
    };
    FScreen.Shows = [this](std::int64_t ms) { return Shows(ms); };
  }

  void Run() { PlayRun(FHost, FScreen, FMouse, FClock, FShared); }

  // What the screen shows at `ms`: the boards of the game, each after the
  // animation that follows the move before it, or what FOverride shows.
  TBoardColors Shows(std::int64_t ms) {
    if (FOverride)
      if (const std::optional<TColor> color = FOverride(ms)) return Uniform(*color);
    std::size_t move = 0;
    while (move < FMoveEnds.size() && FMoveEnds[move] <= ms) ++move;
    if (move > 0 && ms < FMoveEnds[move - 1] + FAnimationMs)
      return Uniform(AnimationColors[((ms - FMoveEnds[move - 1]) / 30) % 2]);
    return Uniform(move < FBoards.size() ? FBoards[move] : Gray);
  }

  // The board rows logged, without the other lines.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (const std::string& line : FHost.LogLines)
      if (line.rfind(' ', 0) == 0) rows.push_back(line);
    return rows;
  }

  // The boards before the first move and after each, the last one on.
  std::vector<TColor> FBoards = {Blue, Gray};
  // How long the game animates after each move's fourth click.
  std::int64_t FAnimationMs = 400;
  // What the screen shows at a moment instead of the game, where it answers.
  std::function<std::optional<TColor>(std::int64_t)> FOverride;

  TEvents FEvents;
  TFakeHost FHost{FEvents};
  TFakeClock FClock{FEvents};
  TTimedScreen FScreen{FClock};
  TFakeMouse FMouse{FEvents};
  TRunShared FShared;
  // When each move's fourth click was made.
  std::vector<std::int64_t> FMoveEnds;
};

TEST_F(PlayPaceTest, TheFastPaceReadsOnceTheAnswerHasSettledAndConfirmsTheEnd) {
  FHost.RunPace = TPace::Fast;
  Run();
  ASSERT_EQ(FMoveEnds.size(), 1u);
  EXPECT_EQ(FHost.LogLines.front(), PlayingFastText);
  EXPECT_EQ(std::count(FHost.LogLines.begin(), FHost.LogLines.end(), PlayingFastText), 1);
  // The grey board is read at once after the animation and SettleMs; its 0
  // is confirmed StopConfirmMs later, and only the confirming rows are logged.
  EXPECT_EQ(FClock.NowMs(), FMoveEnds[0] + FAnimationMs + SettleMs + StopConfirmMs);
  ASSERT_EQ(Rows().size(), 20u);
  EXPECT_EQ(Rows().back(), " 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(FHost.LogLines.size(), 22u);
}

TEST_F(PlayPaceTest, TheSteadyPaceKeepsItsFixedWaits) {
  Run();
  ASSERT_EQ(FMoveEnds.size(), 1u);
  EXPECT_EQ(FHost.LogLines.front(), " 67 67 67 67 67 67 67 67 67 67");
  // The first capture settled SettleMs after MinimizeWaitMs.
  EXPECT_EQ(FMoveEnds[0], MinimizeWaitMs + SettleMs + 3 * ClickGapMs);
  EXPECT_EQ(FClock.NowMs(), FMoveEnds[0] + MoveWaitMs + StopConfirmMs);
  EXPECT_EQ(FHost.LogLines.size(), 21u);
}

TEST_F(PlayPaceTest, AMoveTheGameIgnoresGetsTheFullWaitInTheFastPace) {
  FHost.RunPace = TPace::Fast;
  // The game takes the first move without a change, then answers the second.
  FBoards = {Blue, Blue, Gray};
  FAnimationMs = 0;
  Run();
  ASSERT_EQ(FMoveEnds.size(), 2u);
  EXPECT_EQ(FMoveEnds[1] - FMoveEnds[0], MoveWaitMs + 3 * ClickGapMs);
  EXPECT_EQ(FMouse.Clicks.size(), 8u);
}

TEST_F(PlayPaceTest, TheUsersStopEndsTheFastWaitAtOnce) {
  struct TCase {
    const char* Name;
    bool Close;  // else the pointer is moved
  };
  for (const TCase c : {TCase{"pointer moved", false}, TCase{"window closed", true}}) {
    SetUp();
    FEvents.clear();
    FHost.LogLines.clear();
    FHost.Closed = false;
    FMouse.Clicks.clear();
    FMoveEnds.clear();
    FHost.RunPace = TPace::Fast;
    FAnimationMs = Never;
    std::optional<std::int64_t> stopAt;
    FClock.DuringSleep = [&](int) {
      if (stopAt || FMoveEnds.empty() || FClock.NowMs() < FMoveEnds[0] + 300) return;
      stopAt = FClock.NowMs();
      if (c.Close)
        FHost.Closed = true;
      else
        FMouse.UserMovesTo({700, 700});
    };
    Run();
    EXPECT_EQ(FMouse.Clicks.size(), 4u) << c.Name;
    ASSERT_TRUE(stopAt) << c.Name;
    EXPECT_EQ(FClock.NowMs(), *stopAt) << c.Name;
    EXPECT_EQ(FHost.LogLines.back() == PointerMovedText, !c.Close) << c.Name;
    EXPECT_EQ(FEvents.back(), "run ended") << c.Name;
  }
}

TEST_F(PlayPaceTest, AHalfPaintedFirstPassIsReadOnceTheGameHasRepaintedIt) {
  // The game repaints what the window covered 300 ms after the window went,
  // row by row, each 40 ms after the one above.
  FOverride = [](std::int64_t ms) -> std::optional<TColor> {
    if (ms < MinimizeWaitMs + 300) return Black;
    return std::nullopt;
  };
  const auto halfPainted = [this](std::int64_t ms) -> TBoardColors {
    const TBoardColors board = Shows(ms);
    return [board, ms](int column, int row) {
      return ms < MinimizeWaitMs + 300 + 40 * row ? Black : board(column, row);
    };
  };
  for (const TPace pace : {TPace::Steady, TPace::Fast}) {
    SetUp();
    FScreen.Shows = halfPainted;
    FHost.LogLines.clear();
    FMouse.Clicks.clear();
    FMoveEnds.clear();
    FHost.RunPace = pace;
    Run();
    EXPECT_EQ(FMouse.Clicks.size(), 4u) << (pace == TPace::Fast);
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 20u) << (pace == TPace::Fast);
    EXPECT_EQ(rows.front(), " 67 67 67 67 67 67 67 67 67 67") << (pace == TPace::Fast);
  }
}

TEST_F(PlayPaceTest, AGrayFlashOfTheGameIsNoStop) {
  // The game flashes grey around the moment the steady pace looks again.
  FBoards = {Blue, Blue, Gray};
  FAnimationMs = 0;
  FOverride = [this](std::int64_t ms) -> std::optional<TColor> {
    if (FMoveEnds.size() == 1 && ms >= FMoveEnds[0] + MoveWaitMs - 100 &&
        ms < FMoveEnds[0] + MoveWaitMs + 200)
      return Gray;
    return std::nullopt;
  };
  Run();
  EXPECT_EQ(FMouse.Clicks.size(), 8u);
  // The flash's rows are not logged: the second look decided.
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(rows[10], " 67 67 67 67 67 67 67 67 67 67");
  EXPECT_GE(FMoveEnds[1] - FMoveEnds[0], MoveWaitMs + StopConfirmMs);
}

TEST_F(PlayPaceTest, TheUserCanStopTheRunWhileAStopIsConfirmed) {
  FBoards = {Gray};
  // The user takes the mouse back once the first read has seen the 0.
  FClock.DuringSleep = [this](int) {
    if (FClock.NowMs() > MinimizeWaitMs + SettleMs) FMouse.UserMovesTo({700, 700});
  };
  Run();
  EXPECT_TRUE(FMouse.Clicks.empty());
  // The read that had the 0, then the stop.
  ASSERT_EQ(FHost.LogLines.size(), 11u);
  EXPECT_EQ(FHost.LogLines[0], " 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(FHost.LogLines.back(), PointerMovedText);
}

}  // namespace
}  // namespace tileplayer
