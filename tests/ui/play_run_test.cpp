/*
 * Drives PlayRun against fakes and checks the order of its captures, clicks, waits and log lines,
 * and what ends a run. The fakes from run_fakes.h append to the fixture's one Events list; a test
 * scripts the boards and the user's actions through hooks, runs, then reads back that list or the
 * fakes' own records. TFakeScreen picks its board by the number of captures so far and shows grey
 * once the script is used up, which is how an undisturbed run ends. Hooks fire inside PlayRun, and
 * some start a nested run there on the same Shared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "board_grid.h"
#include "run_fakes.h"

namespace tileplayer {
namespace {

using namespace tileplayer::testing;

// Reads as hue value 67 in each cell, so a uniform board of it is one rectangle, logged as "1 1 10
// 10", with four corners to click.
const TColor kBlue = MakeColor(0, 0, 255);
// Where the user's pointer rests after pressing Go.
const TPoint kGo{1000, 150};

class PlayRunTest : public ::testing::Test {
 protected:
  // Board lives outside the fixture, so without this reset one test's readings would carry over
  // into the next.
  void SetUp() override { Board = TBoard{}; }
  void Run() { PlayRun(Host, Screen, Mouse, Clock, Shared); }

  // The events from the first capture on, with the ten board rows of each pass
  // folded into one "rows" entry.
  TEvents PassEvents() const {
    TEvents folded;
    auto it = std::find(Events.begin(), Events.end(), "capture");
    for (; it != Events.end(); ++it) {
      // Board rows begin with a blank, after the "log " prefix.
      if (it->rfind("log  ", 0) == 0) {
        // Consecutive rows collapse whatever their number, so a test that needs exactly ten of
        // them counts Host.LogLines instead.
        if (folded.empty() || folded.back() != "rows") folded.push_back("rows");
        continue;
      }
      folded.push_back(*it);
    }
    return folded;
  }

  // Must stay declared before the fakes, which take a reference to it when they are constructed.
  TEvents Events;
  TFakeHost Host{Events};
  TFakeScreen Screen{Events};
  TFakeMouse Mouse{Events};
  TFakeClock Clock{Events};
  // Kept across the runs of one test, so a second or nested run meets whatever state the earlier
  // one left.
  TRunShared Shared;
};

TEST_F(PlayRunTest, UniformBoardClicksTheFourCornersInOrderThenStopsOnGrey) {
  Host.Origin = {104, 230};
  Screen.Boards = {Uniform(kBlue)};
  Run();
  const TEvents start(Events.begin(), Events.begin() + 3);
  EXPECT_EQ(start, (TEvents{"minimise", "sleep 500", "off screen"}));
  EXPECT_EQ(PassEvents(),
            (TEvents{"capture", "rows", "log 1 1 10 10", "click 123 249", "sleep 200",
                     "click 474 249", "sleep 200", "click 123 600", "sleep 200", "click 474 600",
                     "sleep 2500", "messages", "capture", "rows", "run ended"}));
  // Ten blue rows, the rectangle line and ten grey rows make 21, so index 20 is the last grey row.
  ASSERT_EQ(Host.LogLines.size(), 21u);
  EXPECT_EQ(Host.LogLines[0], " 67 67 67 67 67 67 67 67 67 67");
  EXPECT_EQ(Host.LogLines[20], " 0 0 0 0 0 0 0 0 0 0");
}

TEST_F(PlayRunTest, WithoutAWindowManagerTheHiddenWindowGetsTheSameWait) {
  Host.WindowManagerMinimises = false;
  Screen.Boards = {Uniform(kBlue)};
  Run();
  const TEvents start(Events.begin(), Events.begin() + 5);
  // The fake's EnsureOffScreen returns true here, and the run answers with a second wait of 500
  // before it captures.
  EXPECT_EQ(start, (TEvents{"minimise", "sleep 500", "hidden", "sleep 500", "capture"}));
}

TEST_F(PlayRunTest, CaptureRectFollowsThePictureAreaOnTheScreen) {
  // A window whose outer corner is at (100, 200) under a frame of 4 and 30.
  Host.Origin = {100 + 4, 200 + 30};
  Screen.Boards = {Uniform(kBlue)};
  Run();
  ASSERT_FALSE(Screen.Copied.empty());
  EXPECT_EQ(Screen.Copied[0], (TRect{104, 230, 504, 630}));
  // Cell 1 is centred 19 pixels into the square and cell 10 is 370 pixels in: 104 + 19 = 123 and
  // 230 + 19 = 249, 104 + 370 = 474 and 230 + 370 = 600.
  EXPECT_EQ(CellScreenPoint(Screen.Copied[0], 1, 1), (TPoint{123, 249}));
  EXPECT_EQ(CellScreenPoint(Screen.Copied[0], 10, 10), (TPoint{474, 600}));
}

TEST_F(PlayRunTest, GreyAtTheFirstPassEndsWithTenLinesAndNoClick) {
  Screen.Boards = {Uniform(MakeColor(200, 200, 200))};
  Run();
  EXPECT_EQ(Host.LogLines.size(), 10u);
  EXPECT_TRUE(Mouse.Clicks.empty());
  EXPECT_EQ(PassEvents(), (TEvents{"capture", "rows", "run ended"}));
}

TEST_F(PlayRunTest, NoRectangleAfterAFindClicksTheSameFourCellsAgain) {
  // The first pass clicks four corners, the second finds nothing and repeats them, and the
  // unscripted third is grey: 4 + 4 = 8 clicks, with the rectangle line logged twice.
  Screen.Boards = {Uniform(kBlue), NoRectangle()};
  Run();
  ASSERT_EQ(Mouse.Clicks.size(), 8u);
  EXPECT_TRUE(std::equal(Mouse.Clicks.begin(), Mouse.Clicks.begin() + 4, Mouse.Clicks.begin() + 4));
  EXPECT_EQ(Host.Messages, (std::vector<std::string>{"找不到！"}));
  EXPECT_EQ(std::count(Host.LogLines.begin(), Host.LogLines.end(), "1 1 10 10"), 2);
}

TEST_F(PlayRunTest, NoRectangleAtTheFirstPassWaitsWithoutClicking) {
  // With no earlier find there are no cells to repeat, so the first pass only shows the message
  // and waits.
  Screen.Boards = {NoRectangle(), Uniform(kBlue)};
  Run();
  EXPECT_EQ(
      PassEvents(),
      (TEvents{"capture",       "rows",      "message 找不到！", "sleep 2500",    "messages",
               "capture",       "rows",      "log 1 1 10 10",    "click 123 249", "sleep 200",
               "click 474 249", "sleep 200", "click 123 600",    "sleep 200",     "click 474 600",
               "sleep 2500",    "messages",  "capture",          "rows",          "run ended"}));
}

TEST_F(PlayRunTest, ClosingTheWindowEndsTheRunBeforeAnotherClick) {
  // More blue boards than the run may use, so that the close, not a grey screen, is what ends it.
  Screen.Boards = {Uniform(kBlue), Uniform(kBlue), Uniform(kBlue)};
  Host.DuringMessages = [this] { Host.Closed = true; };
  Run();
  EXPECT_EQ(Mouse.Clicks.size(), 4u);
  EXPECT_EQ(Screen.Copied.size(), 1u);
  EXPECT_EQ(Events.back(), "run ended");
}

TEST_F(PlayRunTest, ClosingDuringTheMessageStopsBeforeClicking) {
  Screen.Boards = {Uniform(kBlue), NoRectangle()};
  Host.CloseDuringMessage = true;
  Run();
  // Without the close, the second pass would repeat the four corners after the message and the
  // count would be 8.
  EXPECT_EQ(Mouse.Clicks.size(), 4u);
  EXPECT_EQ(Host.Messages.size(), 1u);
}

TEST_F(PlayRunTest, PointerMovedByTheUserEndsTheRun) {
  Screen.Boards = {Uniform(kBlue), Uniform(kBlue), Uniform(kBlue)};
  // The last click left the pointer at 474,600; finding it at 700,700 stops the run before a
  // second capture.
  Host.DuringMessages = [this] { Mouse.UserMovesTo({700, 700}); };
  Run();
  EXPECT_EQ(Mouse.Clicks.size(), 4u);
  EXPECT_EQ(Screen.Copied.size(), 1u);
  EXPECT_EQ(Host.LogLines.back(), PointerMovedText);
}

TEST_F(PlayRunTest, PointerWhereGoWasPressedIsWhereTheFirstClickLooksForIt) {
  // The pointer starts far from any cell, yet both blue passes click in full, and the run ends on
  // grey rather than on the pointer line.
  Mouse.UserMovesTo(kGo);
  Screen.Boards = {Uniform(kBlue), Uniform(kBlue)};
  Run();
  EXPECT_EQ(Mouse.Clicks.size(), 8u);
  EXPECT_EQ(Host.LogLines.back(), " 0 0 0 0 0 0 0 0 0 0");
}

TEST_F(PlayRunTest, PointerMovedDuringAMoveStopsTheRunBeforeItsNextClick) {
  // The waits of a move on a uniform board: 1 after minimising, 2 to 4 after
  // the first three clicks, 5 after the last.
  struct Case {
    int MovedInWait;
    std::size_t Clicks;
  };
  for (const Case c : {Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{5, 4}}) {
    Events.clear();
    Mouse.Clicks.clear();
    // Also rewinds the script, because the fake screen uses the size of Copied as its index into
    // Boards.
    Screen.Copied.clear();
    Host.LogLines.clear();
    Screen.Boards = {Uniform(kBlue), Uniform(kBlue)};
    // A new clock for each case restarts the wait numbers at 1; the fixture's clock would go on
    // counting from the case before.
    TFakeClock clock(Events);
    clock.DuringSleep = [&](int wait) {
      if (wait == c.MovedInWait) Mouse.UserMovesTo({700, 700});
    };
    PlayRun(Host, Screen, Mouse, clock, Shared);
    EXPECT_EQ(Mouse.Clicks.size(), c.Clicks) << "moved in wait " << c.MovedInWait;
    EXPECT_EQ(Screen.Copied.size(), 1u) << "moved in wait " << c.MovedInWait;
    ASSERT_GE(Events.size(), 3u);
    EXPECT_EQ(Events[Events.size() - 2], std::string("log ") + PointerMovedText);
    EXPECT_EQ(Events.back(), "run ended");
  }
}

TEST_F(PlayRunTest, EachRunStartsWithNoRememberedClick) {
  // Copied is not cleared between the runs, so the first uses up blue and grey, and the second
  // starts at the third board and ends on the unscripted grey.
  Screen.Boards = {Uniform(kBlue), Uniform(MakeColor(200, 200, 200)), Uniform(kBlue)};
  Run();
  ASSERT_EQ(Mouse.Clicks.size(), 4u);
  // The user brings the window back and presses Go again.
  Mouse.UserMovesTo(kGo);
  Run();
  EXPECT_EQ(Mouse.Clicks.size(), 8u);
  EXPECT_EQ(std::count(Host.LogLines.begin(), Host.LogLines.end(), PointerMovedText), 0);
}

TEST_F(PlayRunTest, ClosingTheNotFoundBoxWithTheMouseIsNoStop) {
  // The box comes up between two moves; the user clicks its OK button.
  Screen.Boards = {Uniform(kBlue), NoRectangle(), Uniform(kBlue)};
  Host.DuringMessage = [this] { Mouse.UserMovesTo({960, 560}); };
  Run();
  // Three passes of four clicks; the middle one repeats the remembered cells although the pointer
  // was moved while the box was up.
  EXPECT_EQ(Mouse.Clicks.size(), 12u);
  EXPECT_EQ(std::count(Host.LogLines.begin(), Host.LogLines.end(), PointerMovedText), 0);
}

TEST_F(PlayRunTest, PointerMovedBeforeTheBoxStillStopsTheRun) {
  // Taken back during the wait after a move, the mouse stops the run before the
  // next capture, so no box can come up and wipe the move out.
  Screen.Boards = {Uniform(kBlue), NoRectangle()};
  Host.DuringMessages = [this] { Mouse.UserMovesTo({700, 700}); };
  Run();
  EXPECT_TRUE(Host.Messages.empty());
  EXPECT_EQ(Host.LogLines.back(), PointerMovedText);
}

TEST_F(PlayRunTest, CloseDuringAWaitEndsTheRunBeforeAnotherClick) {
  // Wait 1 follows minimising; 2 to 4 follow the first three clicks; 5 the last.
  struct Case {
    int ClosedInWait;
    std::size_t Clicks;
    std::size_t Captures;
  };
  for (const Case c : {Case{1, 0, 0}, Case{2, 1, 1}, Case{3, 2, 1}, Case{4, 3, 1}, Case{5, 4, 1}}) {
    Events.clear();
    Mouse.Clicks.clear();
    Screen.Copied.clear();
    // Closed stays set after the previous case and would end this run before its first capture.
    Host.Closed = false;
    Screen.Boards = {Uniform(kBlue), Uniform(kBlue)};
    TFakeClock clock(Events);
    clock.DuringSleep = [&](int wait) {
      if (wait == c.ClosedInWait) Host.Closed = true;
    };
    PlayRun(Host, Screen, Mouse, clock, Shared);
    EXPECT_EQ(Mouse.Clicks.size(), c.Clicks) << "closed in wait " << c.ClosedInWait;
    EXPECT_EQ(Screen.Copied.size(), c.Captures) << "closed in wait " << c.ClosedInWait;
    EXPECT_EQ(Events.back(), "run ended");
  }
}

TEST_F(PlayRunTest, CloseWhileTheHiddenWindowGetsItsWaitCapturesNothing) {
  Host.WindowManagerMinimises = false;
  Screen.Boards = {Uniform(kBlue)};
  Clock.DuringSleep = [this](int wait) {
    // On the hidden path wait 2 is the extra 500 after hiding, not the pause after a first click.
    if (wait == 2) Host.Closed = true;
  };
  Run();
  EXPECT_EQ(Events, (TEvents{"minimise", "sleep 500", "hidden", "sleep 500", "run ended"}));
}

TEST_F(PlayRunTest, NestedRunPlaysToItsOwnEndThenTheOuterGoesOn) {
  // The outer run's first round of events delivers a click on Go.
  Screen.Boards = {Uniform(kBlue), Uniform(kBlue)};
  bool started = false;
  Host.DuringMessages = [&] {
    // The nested run's own rounds of events come back through this hook; the flag keeps it from
    // starting yet another run.
    if (started) return;
    started = true;
    Host.Origin = {0, 0};
    Run();
  };
  Host.Origin = {104, 230};
  Run();
  ASSERT_EQ(Screen.Copied.size(), 4u);
  EXPECT_EQ(Screen.Copied[1], (TRect{0, 0, 400, 400}));  // the nested run's own square
  // The outer run keeps the square it started with, although Host.Origin has been {0, 0} since the
  // nested run began.
  EXPECT_EQ(Screen.Copied[3], (TRect{104, 230, 504, 630}));
  EXPECT_EQ(std::count(Events.begin(), Events.end(), "nested run ended"), 1);
  EXPECT_EQ(Events.back(), "run ended");
  EXPECT_EQ(Shared.Depth, 0);
}

TEST_F(PlayRunTest, NestedRunStartedWithAClickOnGoPlaysAndTheOuterGoesOnClicking) {
  // Outer pass, nested pass, nested grey pass, outer pass, outer grey pass.
  const TColor grey = MakeColor(200, 200, 200);
  Screen.Boards = {Uniform(kBlue), Uniform(kBlue), Uniform(grey), Uniform(kBlue)};
  bool started = false;
  Host.DuringMessages = [&] {
    if (started) return;
    started = true;
    Mouse.UserMovesTo(kGo);
    Run();
  };
  Run();
  // Three blue passes of four clicks each; the pointer's trip to Go does not count as the user
  // taking the mouse back.
  EXPECT_EQ(Mouse.Clicks.size(), 12u);
  EXPECT_EQ(Screen.Copied.size(), 5u);
  EXPECT_EQ(std::count(Host.LogLines.begin(), Host.LogLines.end(), PointerMovedText), 0);
  EXPECT_EQ(Events.back(), "run ended");
}

TEST_F(PlayRunTest, NestedRunStoppedByTheMouseStopsTheOuterToo) {
  Screen.Boards = {Uniform(kBlue), Uniform(kBlue), Uniform(kBlue)};
  bool started = false;
  Host.DuringMessages = [&] {
    if (started) return;
    started = true;
    Mouse.UserMovesTo(kGo);
    // The user takes the mouse back during the nested run's first move.
    Clock.DuringSleep = [this](int wait) {
      // The shared clock keeps counting: waits 1 to 5 belong to the outer run's first move, 6
      // follows the nested minimise and 7 the nested run's first click.
      if (wait == 7) Mouse.UserMovesTo({700, 700});
    };
    Run();
  };
  Run();
  // Four clicks of the outer run, one of the nested run, then nothing; the one
  // stop line stands for both.
  EXPECT_EQ(Mouse.Clicks.size(), 5u);
  EXPECT_EQ(Screen.Copied.size(), 2u);
  EXPECT_EQ(std::count(Host.LogLines.begin(), Host.LogLines.end(), PointerMovedText), 1);
  EXPECT_EQ(Events.back(), "run ended");
  EXPECT_EQ(Shared.Depth, 0);
}

TEST_F(PlayRunTest, ScreenErrorEndsTheRunAndStillRestoresTheWindow) {
  struct TFailingScreen final : TScreenSource {
    int Width() const override { return 1; }
    int Height() const override { return 1; }
    void CopyRect(const TRect&, std::uint32_t*, int) override {
      throw std::runtime_error("screen gone");
    }
  } failing;
  // The first capture throws, and the exception must reach the caller only after RunEnded has been
  // called and Depth is back at 0.
  EXPECT_THROW(PlayRun(Host, failing, Mouse, Clock, Shared), std::runtime_error);
  EXPECT_EQ(Events.back(), "run ended");
  EXPECT_EQ(Shared.Depth, 0);
}

}  // namespace
}  // namespace tileplayer
