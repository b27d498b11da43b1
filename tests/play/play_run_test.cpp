#include <gtest/gtest.h>

#include <algorithm>

#include "board_finder.h"
#include "board_grid.h"
#include "run_fakes.h"

namespace tileplayer {
namespace {

using namespace tileplayer::testing;

const TColor Blue = MakeColor(0, 0, 255);
// Where the user's pointer rests after pressing Go.
const TPoint GoPoint{1000, 150};

class PlayRunTest : public ::testing::Test {
 protected:
  void SetUp() override { Board = TBoard{}; }
  void Run() { PlayRun(FHost, FScreen, FMouse, FClock, FShared); }

  // The events from the first capture on, with the ten board rows of each pass
  // folded into one "rows" entry.
  TEvents PassEvents() const {
    TEvents folded;
    auto it = std::find(FEvents.begin(), FEvents.end(), "capture");
    for (; it != FEvents.end(); ++it) {
      // Board rows begin with a blank, after the "log " prefix.
      if (it->rfind("log  ", 0) == 0) {
        if (folded.empty() || folded.back() != "rows") folded.push_back("rows");
        continue;
      }
      folded.push_back(*it);
    }
    return folded;
  }

  TEvents FEvents;
  TFakeHost FHost{FEvents};
  TFakeScreen FScreen{FEvents};
  TFakeMouse FMouse{FEvents};
  TFakeClock FClock{FEvents};
  TRunShared FShared;
};

TEST_F(PlayRunTest, UniformBoardClicksTheFourCornersInOrderThenStopsOnGray) {
  FHost.Origin = {104, 230};
  FScreen.Boards = {Uniform(Blue)};
  Run();
  // The pointer stays where Go was pressed: there the first click looks for it.
  const TEvents start(FEvents.begin(), FEvents.begin() + 4);
  EXPECT_EQ(start, (TEvents{"minimise", "sleep 500", "off screen", "capture"}));
  // The first capture settles; the grey one is confirmed a second later.
  EXPECT_EQ(PassEvents(),
            (TEvents{"capture", "sleep 150", "rows", "log 1 1 10 10", "click 123 249", "sleep 200",
                     "click 474 249", "sleep 200", "click 123 600", "sleep 200", "click 474 600",
                     "sleep 2500", "messages", "capture", "sleep 850", "capture", "sleep 150",
                     "rows", "run ended"}));
  ASSERT_EQ(FHost.LogLines.size(), 21u);
  EXPECT_EQ(FHost.LogLines[0], " 67 67 67 67 67 67 67 67 67 67");
  EXPECT_EQ(FHost.LogLines[20], " 0 0 0 0 0 0 0 0 0 0");
}

TEST_F(PlayRunTest, WithoutAWindowManagerTheHiddenWindowGetsTheSameWait) {
  FHost.WindowManagerMinimizes = false;
  FScreen.Boards = {Uniform(Blue)};
  Run();
  const TEvents start(FEvents.begin(), FEvents.begin() + 5);
  EXPECT_EQ(start, (TEvents{"minimise", "sleep 500", "hidden", "sleep 500", "capture"}));
}

TEST_F(PlayRunTest, CaptureRectFollowsThePictureAreaOnTheScreen) {
  // A window whose outer corner is at (100, 200) under a frame of 4 and 30.
  FHost.Origin = {100 + 4, 200 + 30};
  FScreen.Boards = {Uniform(Blue)};
  Run();
  ASSERT_FALSE(FScreen.Copied.empty());
  EXPECT_EQ(FScreen.Copied[0], (TRect{104, 230, 504, 630}));
  EXPECT_EQ(CellScreenPoint(FScreen.Copied[0], 1, 1), (TPoint{123, 249}));
  EXPECT_EQ(CellScreenPoint(FScreen.Copied[0], 10, 10), (TPoint{474, 600}));
}

TEST_F(PlayRunTest, GrayAtTheFirstPassEndsWithTenLinesAndNoClick) {
  FScreen.Boards = {Uniform(MakeColor(200, 200, 200))};
  Run();
  EXPECT_EQ(FHost.LogLines.size(), 10u);
  EXPECT_TRUE(FMouse.Clicks.empty());
  EXPECT_EQ(PassEvents(), (TEvents{"capture", "sleep 150", "sleep 850", "capture", "sleep 150",
                                   "rows", "run ended"}));
}

TEST_F(PlayRunTest, NoRectangleAfterAFindClicksTheSameFourCellsAgain) {
  FScreen.Boards = {Uniform(Blue), NoRectangle()};
  Run();
  ASSERT_EQ(FMouse.Clicks.size(), 8u);
  EXPECT_TRUE(
      std::equal(FMouse.Clicks.begin(), FMouse.Clicks.begin() + 4, FMouse.Clicks.begin() + 4));
  EXPECT_EQ(FHost.Messages, (std::vector<std::string>{"找不到！"}));
  EXPECT_EQ(std::count(FHost.LogLines.begin(), FHost.LogLines.end(), "1 1 10 10"), 2);
}

TEST_F(PlayRunTest, NoRectangleAtTheFirstPassWaitsWithoutClicking) {
  FScreen.Boards = {NoRectangle(), Uniform(Blue)};
  Run();
  EXPECT_EQ(
      PassEvents(),
      (TEvents{"capture",       "sleep 150",     "rows",      "message 找不到！", "sleep 2500",
               "messages",      "capture",       "rows",      "log 1 1 10 10",    "click 123 249",
               "sleep 200",     "click 474 249", "sleep 200", "click 123 600",    "sleep 200",
               "click 474 600", "sleep 2500",    "messages",  "capture",          "sleep 850",
               "capture",       "sleep 150",     "rows",      "run ended"}));
}

TEST_F(PlayRunTest, ClosingTheWindowEndsTheRunBeforeAnotherClick) {
  FScreen.Boards = {Uniform(Blue), Uniform(Blue), Uniform(Blue)};
  FHost.DuringMessages = [this] { FHost.Closed = true; };
  Run();
  EXPECT_EQ(FMouse.Clicks.size(), 4u);
  EXPECT_EQ(FScreen.Copied.size(), 1u);
  EXPECT_EQ(FEvents.back(), "run ended");
}

TEST_F(PlayRunTest, ClosingDuringTheMessageStopsBeforeClicking) {
  FScreen.Boards = {Uniform(Blue), NoRectangle()};
  FHost.CloseDuringMessage = true;
  Run();
  EXPECT_EQ(FMouse.Clicks.size(), 4u);
  EXPECT_EQ(FHost.Messages.size(), 1u);
}

TEST_F(PlayRunTest, PointerMovedByTheUserEndsTheRun) {
  FScreen.Boards = {Uniform(Blue), Uniform(Blue), Uniform(Blue)};
  FHost.DuringMessages = [this] { FMouse.UserMovesTo({700, 700}); };
  Run();
  EXPECT_EQ(FMouse.Clicks.size(), 4u);
  EXPECT_EQ(FScreen.Copied.size(), 1u);
  EXPECT_EQ(FHost.LogLines.back(), PointerMovedText);
}

TEST_F(PlayRunTest, PointerWhereGoWasPressedIsWhereTheFirstClickLooksForIt) {
  FMouse.UserMovesTo(GoPoint);
  FScreen.Boards = {Uniform(Blue), Uniform(Blue)};
  Run();
  EXPECT_EQ(FMouse.Clicks.size(), 8u);
  EXPECT_EQ(FHost.LogLines.back(), " 0 0 0 0 0 0 0 0 0 0");
}

TEST_F(PlayRunTest, PointerMovedDuringAMoveStopsTheRunBeforeItsNextClick) {
  // The waits of a move on a uniform board: 1 after minimising, 2 the first
  // capture's settling, 3 to 5 after the first three clicks, 6 after the last.
  struct TCase {
    int MovedInWait;
    std::size_t Clicks;
  };
  for (const TCase c : {TCase{2, 0}, TCase{3, 1}, TCase{4, 2}, TCase{5, 3}, TCase{6, 4}}) {
    FEvents.clear();
    FMouse.Clicks.clear();
    FScreen.Copied.clear();
    FHost.LogLines.clear();
    FScreen.Boards = {Uniform(Blue), Uniform(Blue)};
    TFakeClock clock(FEvents);
    clock.DuringSleep = [&](int wait) {
      if (wait == c.MovedInWait) FMouse.UserMovesTo({700, 700});
    };
    PlayRun(FHost, FScreen, FMouse, clock, FShared);
    EXPECT_EQ(FMouse.Clicks.size(), c.Clicks) << "moved in wait " << c.MovedInWait;
    EXPECT_EQ(FScreen.Copied.size(), 1u) << "moved in wait " << c.MovedInWait;
    ASSERT_GE(FEvents.size(), 3u);
    EXPECT_EQ(FEvents[FEvents.size() - 2], std::string("log ") + PointerMovedText);
    EXPECT_EQ(FEvents.back(), "run ended");
  }
}

TEST_F(PlayRunTest, EachRunStartsWithNoRememberedClick) {
  const TColor gray = MakeColor(200, 200, 200);
  FScreen.Boards = {Uniform(Blue), Uniform(gray), Uniform(gray), Uniform(Blue)};
  Run();
  ASSERT_EQ(FMouse.Clicks.size(), 4u);
  // The user brings the window back and presses Go again.
  FMouse.UserMovesTo(GoPoint);
  Run();
  EXPECT_EQ(FMouse.Clicks.size(), 8u);
  EXPECT_EQ(std::count(FHost.LogLines.begin(), FHost.LogLines.end(), PointerMovedText), 0);
}

TEST_F(PlayRunTest, ClosingTheNotFoundBoxWithTheMouseIsNoStop) {
  // The box comes up between two moves; the user clicks its OK button.
  FScreen.Boards = {Uniform(Blue), NoRectangle(), Uniform(Blue)};
  FHost.DuringMessage = [this] { FMouse.UserMovesTo({960, 560}); };
  Run();
  EXPECT_EQ(FMouse.Clicks.size(), 12u);
  EXPECT_EQ(std::count(FHost.LogLines.begin(), FHost.LogLines.end(), PointerMovedText), 0);
}

TEST_F(PlayRunTest, PointerMovedBeforeTheBoxStillStopsTheRun) {
  // Taken back during the wait after a move, the mouse stops the run before the
  // next capture, so no box can come up and wipe the move out.
  FScreen.Boards = {Uniform(Blue), NoRectangle()};
  FHost.DuringMessages = [this] { FMouse.UserMovesTo({700, 700}); };
  Run();
  EXPECT_TRUE(FHost.Messages.empty());
  EXPECT_EQ(FHost.LogLines.back(), PointerMovedText);
}

TEST_F(PlayRunTest, CloseDuringAWaitEndsTheRunBeforeAnotherClick) {
  // Wait 1 follows minimising; 2 is the first capture's settling; 3 to 5
  // follow the first three clicks; 6 the last.
  struct TCase {
    int ClosedInWait;
    std::size_t Clicks;
    std::size_t Captures;
  };
  for (const TCase c : {TCase{1, 0, 0}, TCase{2, 0, 1}, TCase{3, 1, 1}, TCase{4, 2, 1},
                        TCase{5, 3, 1}, TCase{6, 4, 1}}) {
    FEvents.clear();
    FMouse.Clicks.clear();
    FScreen.Copied.clear();
    FHost.Closed = false;
    FScreen.Boards = {Uniform(Blue), Uniform(Blue)};
    TFakeClock clock(FEvents);
    clock.DuringSleep = [&](int wait) {
      if (wait == c.ClosedInWait) FHost.Closed = true;
    };
    PlayRun(FHost, FScreen, FMouse, clock, FShared);
    EXPECT_EQ(FMouse.Clicks.size(), c.Clicks) << "closed in wait " << c.ClosedInWait;
    EXPECT_EQ(FScreen.Copied.size(), c.Captures) << "closed in wait " << c.ClosedInWait;
    EXPECT_EQ(FEvents.back(), "run ended");
  }
}

TEST_F(PlayRunTest, CloseWhileTheHiddenWindowGetsItsWaitCapturesNothing) {
  FHost.WindowManagerMinimizes = false;
  FScreen.Boards = {Uniform(Blue)};
  FClock.DuringSleep = [this](int wait) {
    if (wait == 2) FHost.Closed = true;
  };
  Run();
  EXPECT_EQ(FEvents, (TEvents{"minimise", "sleep 500", "hidden", "sleep 500", "run ended"}));
}

TEST_F(PlayRunTest, NestedRunPlaysToItsOwnEndThenTheOuterGoesOn) {
  // The outer run's first round of events delivers a click on Go.
  FScreen.Boards = {Uniform(Blue), Uniform(Blue)};
  bool started = false;
  FHost.DuringMessages = [&] {
    if (started) return;
    started = true;
    FHost.Origin = {0, 0};
    Run();
  };
  FHost.Origin = {104, 230};
  Run();
  // Each run's grey pass is looked at twice.
  ASSERT_EQ(FScreen.Copied.size(), 6u);
  EXPECT_EQ(FScreen.Copied[1], (TRect{0, 0, 400, 400}));  // the nested run's own square
  EXPECT_EQ(FScreen.Copied[3], (TRect{0, 0, 400, 400}));
  EXPECT_EQ(FScreen.Copied[4], (TRect{104, 230, 504, 630}));
  EXPECT_EQ(FScreen.Copied[5], (TRect{104, 230, 504, 630}));
  EXPECT_EQ(std::count(FEvents.begin(), FEvents.end(), "nested run ended"), 1);
  EXPECT_EQ(FEvents.back(), "run ended");
  EXPECT_EQ(FShared.Depth, 0);
}

TEST_F(PlayRunTest, NestedRunStartedWithAClickOnGoPlaysAndTheOuterGoesOnClicking) {
  // Outer pass, nested pass, nested grey pass and its second look, outer
  // pass, outer grey pass and its second look.
  const TColor gray = MakeColor(200, 200, 200);
  FScreen.Boards = {Uniform(Blue), Uniform(Blue), Uniform(gray), Uniform(gray), Uniform(Blue)};
  bool started = false;
  FHost.DuringMessages = [&] {
    if (started) return;
    started = true;
    FMouse.UserMovesTo(GoPoint);
    Run();
  };
  Run();
  EXPECT_EQ(FMouse.Clicks.size(), 12u);
  EXPECT_EQ(FScreen.Copied.size(), 7u);
  EXPECT_EQ(std::count(FHost.LogLines.begin(), FHost.LogLines.end(), PointerMovedText), 0);
  EXPECT_EQ(FEvents.back(), "run ended");
}

TEST_F(PlayRunTest, NestedRunStoppedByTheMouseStopsTheOuterToo) {
  FScreen.Boards = {Uniform(Blue), Uniform(Blue), Uniform(Blue)};
  bool started = false;
  FHost.DuringMessages = [&] {
    if (started) return;
    started = true;
    FMouse.UserMovesTo(GoPoint);
    // The user takes the mouse back during the nested run's first move:
    // waits 1 to 6 are the outer run's, 7 and 8 the nested run's minimising
    // and settling, 9 follows its first click.
    FClock.DuringSleep = [this](int wait) {
      if (wait == 9) FMouse.UserMovesTo({700, 700});
    };
    Run();
  };
  Run();
  // Four clicks of the outer run, one of the nested run, then nothing; the one
  // stop line stands for both.
  EXPECT_EQ(FMouse.Clicks.size(), 5u);
  EXPECT_EQ(FScreen.Copied.size(), 2u);
  EXPECT_EQ(std::count(FHost.LogLines.begin(), FHost.LogLines.end(), PointerMovedText), 1);
  EXPECT_EQ(FEvents.back(), "run ended");
  EXPECT_EQ(FShared.Depth, 0);
}

TEST_F(PlayRunTest, ScreenErrorEndsTheRunAndStillRestoresTheWindow) {
  struct TFailingScreen final : TScreenSource {
    int Width() const override { return 1; }
    int Height() const override { return 1; }
    void Capture(const TRect&) override { throw std::runtime_error("screen gone"); }
    std::uint32_t CapturedPixel(int, int) const override { return 0; }
    void CopyCaptured(std::uint32_t*, int) const override {}
  } failing;
  EXPECT_THROW(PlayRun(FHost, failing, FMouse, FClock, FShared), std::runtime_error);
  EXPECT_EQ(FEvents.back(), "run ended");
  EXPECT_EQ(FShared.Depth, 0);
}

TEST_F(PlayRunTest, APassConvertsOnlyTheHundredCellCenters) {
  FScreen.Boards = {Uniform(Blue)};
  Run();
  // The settled first capture, the grey pass, and its settled second look.
  ASSERT_EQ(FScreen.PixelsRead.size(), 3u);
  // A pass reads each cell centre once, nothing else, and converts the whole
  // capture never, as the window is away while a run goes on; settling looks
  // at the cell centres alone, once more.
  std::vector<TPoint> centers;
  for (int row = 1; row <= GridSize; ++row)
    for (int column = 1; column <= GridSize; ++column)
      centers.push_back({CellCenter(column), CellCenter(row)});
  std::vector<TPoint> twice = centers;
  twice.insert(twice.end(), centers.begin(), centers.end());
  EXPECT_EQ(FScreen.PixelsRead[0], twice);
  EXPECT_EQ(FScreen.PixelsRead[1], centers);
  EXPECT_EQ(FScreen.PixelsRead[2], twice);
  EXPECT_EQ(FScreen.WholeCopies, 0);
}

TEST_F(PlayRunTest, EachPassHandsOverItsCaptureWithTheSampledPixelsWhite) {
  FScreen.Boards = {Uniform(Blue)};
  Run();
  ASSERT_EQ(FHost.Pictures.size(), 2u);
  const TCapturedPicture& last = FHost.Pictures.back();
  EXPECT_EQ(last.Painted().size(), 100u);
  // The last pass saw grey; the window's picture is that capture, the hundred
  // centres white and every other pixel as the screen showed it.
  std::vector<std::uint32_t> shown(CaptureSize * CaptureSize, 0);
  last.CopyTo(shown.data(), CaptureSize);
  int white = 0;
  int other = 0;
  for (int y = 0; y < CaptureSize; ++y)
    for (int x = 0; x < CaptureSize; ++x) {
      const std::uint32_t pixel = shown[y * CaptureSize + x];
      if (pixel == ArgbFromColor(White))
        ++white;
      else if (pixel != TFakeScreen::Background)
        ++other;
    }
  EXPECT_EQ(white, 100);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(shown[CellCenter(1) * CaptureSize + CellCenter(1)], ArgbFromColor(White));
  EXPECT_EQ(shown[CellCenter(1) * CaptureSize + CellCenter(1) + 1], TFakeScreen::Background);
}

// A window system that keeps windows' places to itself: the run finds the
// board on the whole screen, once its window is out of the way.
class PlayRunWithoutPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Board = TBoard{};
    FHost.Origin = std::nullopt;
  }
  void Run() { PlayRun(FHost, FScreen, FMouse, FClock, FShared); }
  int Captures() const {
    return static_cast<int>(std::count_if(
        FEvents.begin(), FEvents.end(), [](const auto& e) { return e.rfind("capture", 0) == 0; }));
  }

  TEvents FEvents;
  TFakeHost FHost{FEvents};
  TPaintedScreen FScreen{1000, 700, FEvents};
  TFakeMouse FMouse{FEvents};
  TFakeClock FClock{FEvents};
  TRunShared FShared;
};

TEST_F(PlayRunWithoutPlaceTest, PlaysOnTheBoardItFindsAfterTheWindowHasGone) {
  // One rectangle only: the four corners share a hue no other tile has.
  const TBoardColors corners = [](int column, int row) {
    const bool corner = (column == 1 || column == 10) && (row == 1 || row == 10);
    return corner ? ColorWithHueValue(1) : NoRectangle()(column, row);
  };
  FScreen.PaintBoard(333, 217, corners);
  // The move is made: the game is over on the next pass.
  FScreen.BeforeCapture = [this](int captures) {
    if (captures == 2) FScreen.PaintBoard(333, 217, Uniform(MakeColor(128, 128, 128)));
  };
  Run();
  // The pointer, which may rest on the board where Go was pressed, is out of
  // the search's sight.
  const TEvents start(FEvents.begin(), FEvents.begin() + 6);
  EXPECT_EQ(start, (TEvents{"minimise", "sleep 500", "off screen", "pointer out of sight",
                            "capture 1000x700", "log board at 333 217"}));
  EXPECT_EQ(FMouse.Clicks, (std::vector<TPoint>{{352, 236}, {703, 236}, {352, 587}, {703, 587}}));
  // The game over is looked at twice.
  EXPECT_EQ(Captures(), 4);
  EXPECT_EQ(FEvents.back(), "run ended");
}

// A board drawn at 200 %, where a find left it: the run captures its 800 x 800
// square, reads the scaled centres, logs as at 100 % and clicks the scaled
// centres; its picture shows the board at the picture area's size.
TEST_F(PlayRunWithoutPlaceTest, ABoardAtTwiceTheScaleIsReadAndClickedAtItsScaledCenters) {
  const TColor blue = MakeColor(0, 0, 255);
  FHost.Origin = TPoint{150, 50};
  FHost.Scale = 2;
  TPaintedScreen screen(1000, 900, FEvents);
  screen.PaintBoard(150, 50, Uniform(blue), 2);
  screen.BeforeCapture = [&](int captures) {
    if (captures == 1) screen.PaintBoard(150, 50, Uniform(MakeColor(128, 128, 128)), 2);
  };
  // The picture as the window shows it after the first pass, while that
  // capture is still the screen's.
  TPixelPicture shown(CaptureSize, CaptureSize);
  FHost.DuringMessages = [&] {
    if (FHost.Pictures.size() == 1) FHost.Pictures[0].CopyTo(shown.Bits(), CaptureSize);
  };
  PlayRun(FHost, screen, FMouse, FClock, FShared);
  // The first pass and the game over, looked at twice.
  ASSERT_EQ(screen.Captured.size(), 3u);
  for (const TRect& captured : screen.Captured) EXPECT_EQ(captured, (TRect{150, 50, 950, 850}));
  // Board pixel 19 is device pixels 38 and 39; 370 is 740 and 741.
  EXPECT_EQ(FMouse.Clicks, (std::vector<TPoint>{{189, 89}, {891, 89}, {189, 791}, {891, 791}}));
  ASSERT_EQ(FHost.LogLines.size(), 21u);
  EXPECT_EQ(FHost.LogLines[0], " 67 67 67 67 67 67 67 67 67 67");
  EXPECT_EQ(FHost.LogLines[10], "1 1 10 10");
  EXPECT_EQ(FHost.LogLines[20], " 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(shown.GetPixel(CellCenter(1), CellCenter(1)), White);
  EXPECT_EQ(shown.GetPixel(CellCenter(1) + 1, CellCenter(1)), blue);
  EXPECT_EQ(shown.GetPixel(CellCenter(10) + 7, CellCenter(10)), blue);
  EXPECT_EQ(shown.GetPixel(CellCenter(10) + 16, CellCenter(10)), MakeColor(128, 128, 128));
}

TEST_F(PlayRunWithoutPlaceTest, NoSingleBoardOnTheScreenEndsTheRunWithoutAClick) {
  struct TCase {
    const char* Name;
    std::vector<TPoint> Boards;
    std::vector<std::string> Lines;
    int Looks;
  };
  const TCase cases[] = {
      // Looked for twice, in case the first frame still showed the window.
      {"no board", {}, {NoBoardFoundText}, 2},
      // The window cannot be laid on one of them: the user must leave one.
      {"two boards", {{20, 20}, {560, 260}}, {NoBoardFoundText, SeveralBoardsInSightText}, 1},
  };
  for (const TCase& c : cases) {
    FEvents.clear();
    FHost.LogLines.clear();
    TPaintedScreen screen(1000, 700, FEvents);
    for (const TPoint board : c.Boards) screen.PaintBoard(board.X, board.Y);
    PlayRun(FHost, screen, FMouse, FClock, FShared);
    EXPECT_EQ(FHost.LogLines, c.Lines) << c.Name;
    EXPECT_TRUE(FMouse.Clicks.empty()) << c.Name;
    EXPECT_EQ(Captures(), c.Looks) << c.Name;
    EXPECT_EQ(FEvents.back(), "run ended") << c.Name;
  }
}

// The player's window, hidden by the run, still covers part of the board in
// the first frame after the wait, as a compositor that animates its leaving
// shows it: the next frame shows the board, and the run plays it.
TEST_F(PlayRunWithoutPlaceTest, LooksAgainWhenTheFirstFrameStillShowsTheLeavingWindow) {
  const TBoardColors corners = [](int column, int row) {
    const bool corner = (column == 1 || column == 10) && (row == 1 || row == 10);
    return corner ? ColorWithHueValue(1) : NoRectangle()(column, row);
  };
  FScreen.BeforeCapture = [&](int captures) {
    if (captures == 1) FScreen.PaintBoard(333, 217, corners);
    if (captures == 3) FScreen.PaintBoard(333, 217, Uniform(MakeColor(128, 128, 128)));
  };
  Run();
  ASSERT_FALSE(FHost.LogLines.empty());
  EXPECT_NE(FHost.LogLines.front(), NoBoardFoundText);
  EXPECT_EQ(FMouse.Clicks, (std::vector<TPoint>{{352, 236}, {703, 236}, {352, 587}, {703, 587}}));
  EXPECT_EQ(FEvents.back(), "run ended");
}

// A busy compositor shows the player's window leaving over several frames,
// the second look after the wait among them: the board is looked for on the
// screen once it has settled, and played.
TEST_F(PlayRunWithoutPlaceTest, LooksOnTheSettledScreenWhenTheWindowLeavesSlowly) {
  const TBoardColors corners = [](int column, int row) {
    const bool corner = (column == 1 || column == 10) && (row == 1 || row == 10);
    return corner ? ColorWithHueValue(1) : NoRectangle()(column, row);
  };
  constexpr int LeavingLooks = 6;
  FScreen.Live = true;
  FScreen.PaintBoard(333, 217, corners);
  // The window, a shade lighter each frame, over the board's left half.
  FScreen.BeforeCapture = [&](int captures) {
    if (captures < LeavingLooks)
      FScreen.PaintRect({300, 200, 520, 650}, 0xFF303030u + 0x00101010u * captures);
    else if (captures == LeavingLooks)
      FScreen.PaintBoard(333, 217, corners);
  };
  FMouse.AfterClick = [&] {
    if (FMouse.Clicks.size() == 4) FScreen.PaintBoard(333, 217, Uniform(MakeColor(128, 128, 128)));
  };
  Run();
  ASSERT_FALSE(FHost.LogLines.empty());
  EXPECT_EQ(FHost.LogLines.front(), "board at 333 217");
  EXPECT_EQ(FMouse.Clicks, (std::vector<TPoint>{{352, 236}, {703, 236}, {352, 587}, {703, 587}}));
  EXPECT_EQ(FEvents.back(), "run ended");
}

// The user closes the window while the run waits for the screen to settle:
// the run ends at once, saying nothing and clicking nothing.
TEST_F(PlayRunWithoutPlaceTest, ACloseDuringTheWaitForTheSettledScreenEndsTheRunQuietly) {
  FScreen.Live = true;
  FScreen.BeforeCapture = [&](int captures) {
    FScreen.PaintRect({300, 200, 520, 650}, 0xFF303030u + 0x00101010u * (captures % 8));
    if (captures == 3) FHost.Closed = true;
  };
  Run();
  EXPECT_TRUE(FHost.LogLines.empty()) << FHost.LogLines.front();
  EXPECT_TRUE(FMouse.Clicks.empty());
  // Asked before every look: none comes after the close.
  EXPECT_EQ(Captures(), 4);
  EXPECT_EQ(FEvents.back(), "run ended");
}

}  // namespace
}  // namespace tileplayer
