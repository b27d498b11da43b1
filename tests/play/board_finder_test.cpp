// The find on fakes: a painted screen, and a window manager that places the
// window as it likes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board_finder.h"
#include "run_fakes.h"

namespace tileplayer {
namespace {

using namespace tileplayer::testing;

// How a window manager answers a request to put the picture area somewhere.
enum class TManner {
  Exact,
  // Counts the frame in: the picture area lands 4 right and 22 below the point asked.
  CountsTheFrame,
  // Only reaches even pixels, as logical pixels at twice the scale do.
  EvenPixelsOnly,
  Refuses,
};

class TFakeFindHost final : public TFindHost, public TLog {
 public:
  explicit TFakeFindHost(TEvents& events) : FEvents(events) {}
  TManner Manner = TManner::Exact;
  TPoint Origin{211, 125};
  bool Closed = false;
  bool Shown = true;
  std::vector<std::string> LogLines;
  std::vector<TPoint> Requests;

  void Minimize() override {
    FEvents.push_back("minimise");
    Shown = false;
  }
  bool EnsureOffScreen() override { return false; }
  void ComeBack() override {
    if (Closed) return;
    FEvents.push_back("come back");
    Shown = true;
  }
  std::optional<TPoint> PictureAreaOrigin() override {
    if (!Shown) return std::nullopt;
    return Origin;
  }
  void RequestPictureAreaAt(TPoint origin) override {
    FEvents.push_back("request " + std::to_string(origin.X) + " " + std::to_string(origin.Y));
    Requests.push_back(origin);
    switch (Manner) {
      case TManner::Exact:
        Origin = origin;
        break;
      case TManner::CountsTheFrame:
        Origin = {origin.X + 4, origin.Y + 22};
        break;
      case TManner::EvenPixelsOnly:
        Origin = {origin.X & ~1, origin.Y & ~1};
        break;
      case TManner::Refuses:
        break;
    }
  }
  // Where the picture area may lie with Go on the screen.
  std::function<bool(TPoint)> GoOnScreen = [](TPoint) { return true; };
  bool CanLayPictureAreaAt(TPoint origin) override { return GoOnScreen(origin); }
  // What Go plays after the find, when the window is not on the board.
  struct TBoardWhereFound {
    TBoardPlace Board;
    TPoint PictureArea;
    TPixelPicture Square;
  };
  std::optional<TBoardWhereFound> WhereFound;
  void PlayBoardWhereFound(const TBoardPlace& board, TPoint pictureArea,
                           TPixelPicture square) override {
    FEvents.push_back("play where found");
    WhereFound = TBoardWhereFound{board, pictureArea, std::move(square)};
  }
  // The scales a game may draw its board at on this screen.
  std::vector<double> Scales{1};
  std::vector<double> BoardScales() override { return Scales; }
  bool CloseRequested() const override { return Closed; }
  TLog& Log() override { return *this; }
  void AppendLine(const std::string& line) override {
    LogLines.push_back(line);
    FEvents.push_back("log " + line);
  }

 private:
  TEvents& FEvents;
};

class BoardFinderTest : public ::testing::Test {
 protected:
  TBoardLocation Find() { return FFinder.Find(FHost, FScreen, FClock); }

  TEvents FEvents;
  TPaintedScreen FScreen{1000, 700, FEvents};
  TFakeFindHost FHost{FEvents};
  TFakeClock FClock{FEvents};
  TBoardFinder FFinder;
};

TEST_F(BoardFinderTest, AskedForTheBoardsCornerBeforeTheWindowComesBack) {
  FScreen.PaintBoard(333, 217);
  EXPECT_EQ(Find(), (TBoardLocation{TLocateStatus::Found, 333, 217}));
  EXPECT_EQ(FEvents[0], "minimise");
  EXPECT_EQ(FEvents[1], "sleep 500");
  EXPECT_EQ(FEvents[2], "capture 1000x700");
  // A close is looked for once the screen is read, before anything moves.
  EXPECT_EQ(FEvents[3], "sleep 1");
  EXPECT_EQ(FEvents[4], "request 333 217");
  EXPECT_EQ(FEvents[5], "come back");
  EXPECT_EQ(FHost.LogLines, std::vector<std::string>{"board at 333 217"});
}

// Windows puts monitors left of or above the primary one at negative
// coordinates; a board there is found, and named, where it is.
TEST(BoardFinderOriginTest, FindsABoardOnAMonitorLeftOfOrAboveTheMainOne) {
  const TPoint corners[] = {{-1000, 217}, {333, -600}, {-1280, -800}};
  for (const TPoint corner : corners) {
    SCOPED_TRACE(std::to_string(corner.X) + "," + std::to_string(corner.Y));
    TEvents events;
    TPaintedScreen screen(2560, 1600, events, {-1280, -800});
    screen.PaintBoard(corner.X, corner.Y);
    TFakeFindHost host(events);
    TFakeClock clock(events);
    TBoardFinder finder;
    EXPECT_EQ(finder.Find(host, screen, clock),
              (TBoardLocation{TLocateStatus::Found, corner.X, corner.Y}));
    EXPECT_EQ(host.Origin, corner);
    EXPECT_EQ(host.LogLines, std::vector<std::string>{BoardAtLine(corner.X, corner.Y)});
    EXPECT_FALSE(host.WhereFound);
  }
}

TEST_F(BoardFinderTest, CorrectsWhatTheWindowManagerMakesOfTheRequestOrSaysWhereItKeptIt) {
  struct TCase {
    TManner Manner;
    // The requests, for a window manager that gets there in the end.
    std::vector<TPoint> Requests;
  };
  const TCase cases[] = {
      {TManner::Exact, {{333, 217}}},
      {TManner::CountsTheFrame, {{333, 217}, {329, 195}}},
      {TManner::Refuses, {}},
      {TManner::EvenPixelsOnly, {}},
  };
  const TPoint corner{333, 217};
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Manner));
    TEvents events;
    TPaintedScreen screen(1000, 700, events);
    screen.PaintBoard(corner.X, corner.Y);
    TFakeFindHost host(events);
    host.Manner = c.Manner;
    TFakeClock clock(events);
    TBoardFinder finder;
    finder.Find(host, screen, clock);
    if (!c.Requests.empty()) {
      EXPECT_EQ(host.Origin, corner);
      EXPECT_EQ(host.Requests, c.Requests);
      EXPECT_EQ(host.LogLines, std::vector<std::string>{"board at 333 217"});
      continue;
    }
    // A window manager that never gets there is asked again, but only so
    // long, and the user is told where it kept the window: Go plays the board
    // where it was found.
    EXPECT_NE(host.Origin, corner);
    EXPECT_GT(host.Requests.size(), 1u);
    EXPECT_LE(std::count(events.begin(), events.end(), "sleep 20"),
              PlaceTimeoutMs / PlacePollMs + 1);
    EXPECT_EQ(host.LogLines,
              (std::vector<std::string>{"board at 333 217", NotPlacedLine(host.Origin)}));
    ASSERT_TRUE(host.WhereFound);
    EXPECT_EQ(host.WhereFound->Board, TBoardPlace{corner});
    EXPECT_EQ(host.WhereFound->PictureArea, host.Origin);
    if (c.Manner == TManner::EvenPixelsOnly) {
      // As near as it can be: one pixel off on each axis.
      EXPECT_EQ(std::abs(host.Origin.X - corner.X), 1);
      EXPECT_EQ(std::abs(host.Origin.Y - corner.Y), 1);
    }
  }
}

// A board where the window would leave Go off the screen, at the screen's
// right edge, its square reaching past it: the window comes back where it was,
// not asked to move, and Go plays the board where it was found, which the
// picture area shows as the find saw it, black past the screen's edge.
TEST_F(BoardFinderTest, ABoardWhereGoWouldLeaveTheScreenIsPlayedWhereItWasFound) {
  const TPoint corner{1000 - 395, 217};
  FScreen.PaintBoard(corner.X, corner.Y);
  FHost.GoOnScreen = [](TPoint origin) { return origin.X + 614 <= 1000; };
  EXPECT_EQ(Find(), (TBoardLocation{TLocateStatus::Found, corner.X, corner.Y}));
  EXPECT_TRUE(FHost.Requests.empty());
  EXPECT_EQ(FHost.Origin, (TPoint{211, 125}));
  EXPECT_EQ(FHost.LogLines,
            (std::vector<std::string>{BoardAtLine(corner.X, corner.Y), PlayWhereFoundText}));
  // Set for Go before the line that the board was found.
  const auto played = std::find(FEvents.begin(), FEvents.end(), "play where found");
  EXPECT_LT(played, std::find(FEvents.begin(), FEvents.end(), "log " + FHost.LogLines[0]));
  ASSERT_TRUE(FHost.WhereFound);
  EXPECT_EQ(FHost.WhereFound->Board, TBoardPlace{corner});
  EXPECT_EQ(FHost.WhereFound->PictureArea, (TPoint{211, 125}));
  const TPixelPicture& square = FHost.WhereFound->Square;
  ASSERT_EQ(square.Width(), CaptureSize);
  ASSERT_EQ(square.Height(), CaptureSize);
  for (int column = 1; column <= GridSize; ++column)
    EXPECT_EQ(square.GetPixel(CellCenter(column), CellCenter(3)), NoRectangle()(column, 3));
  EXPECT_EQ(square.GetPixel(CaptureSize - 1, 0), MakeColor(0, 0, 0));
  EXPECT_EQ(square.GetPixel(CaptureSize - 6, 0), MakeColor(128, 128, 128));
}

// A game drawn at the screen's 150 %: larger than the picture area, so it is
// played where it was found, and the picture area shows it at its own size.
// Searched at 100 % only, there is none.
TEST(BoardFinderScaledTest, ABoardAtTheScreensScaleIsPlayedWhereItWasFound) {
  for (const bool screenScaled : {true, false}) {
    TEvents events;
    TPaintedScreen screen(1600, 1000, events);
    TFakeFindHost host(events);
    TFakeClock clock(events);
    TBoardFinder finder;
    if (screenScaled) host.Scales = {1, 1.5};
    const TPoint corner{700, 260};
    screen.PaintBoard(corner.X, corner.Y, NoRectangle(), 1.5);
    const TBoardLocation found = finder.Find(host, screen, clock);
    EXPECT_TRUE(host.Requests.empty());
    EXPECT_EQ(host.Origin, (TPoint{211, 125}));
    if (!screenScaled) {
      EXPECT_EQ(found, (TBoardLocation{}));
      EXPECT_EQ(host.LogLines, std::vector<std::string>{NoBoardFoundText});
      continue;
    }
    EXPECT_EQ(found, (TBoardLocation{TLocateStatus::Found, corner.X, corner.Y, 1.5}));
    EXPECT_EQ(host.LogLines,
              (std::vector<std::string>{BoardAtLine(corner.X, corner.Y), ScaledBoardLine(1.5)}));
    EXPECT_EQ(host.LogLines[1],
              "The game is drawn at 150 %, larger than the picture area; the window stays here, "
              "and Go plays the board there.");
    ASSERT_TRUE(host.WhereFound);
    EXPECT_EQ(host.WhereFound->Board, (TBoardPlace{corner, 1.5}));
    const TPixelPicture& square = host.WhereFound->Square;
    ASSERT_EQ(square.Width(), CaptureSize);
    for (int column = 1; column <= GridSize; ++column)
      for (int row = 1; row <= GridSize; ++row)
        EXPECT_EQ(square.GetPixel(CellCenter(column), CellCenter(row)), NoRectangle()(column, row));
  }
}

TEST_F(BoardFinderTest, NoBoardOrTwoBoardsMoveNothing) {
  struct TCase {
    std::vector<TPoint> Boards;
    TLocateStatus Status;
    std::vector<std::string> Lines;
  };
  const TCase cases[] = {
      {{}, TLocateStatus::None, {"no board found"}},
      {{{10, 20}, {520, 250}}, TLocateStatus::Ambiguous, {"no board found", SeveralBoardsText}},
  };
  for (const TCase& c : cases) {
    TEvents events;
    TPaintedScreen screen(1000, 700, events);
    for (const TPoint board : c.Boards) screen.PaintBoard(board.X, board.Y);
    TFakeFindHost host(events);
    TFakeClock clock(events);
    TBoardFinder finder;
    EXPECT_EQ(finder.Find(host, screen, clock).Status, c.Status);
    EXPECT_EQ(host.LogLines, c.Lines);
    EXPECT_TRUE(host.Requests.empty());
    EXPECT_EQ(events.back(), "log " + c.Lines.back());
    EXPECT_TRUE(host.Shown);
    EXPECT_EQ(host.Origin, (TPoint{211, 125}));
    EXPECT_FALSE(host.WhereFound);
  }
}

TEST_F(BoardFinderTest, ACloseDuringTheWaitEndsTheFindBeforeTheScreenIsRead) {
  FScreen.PaintBoard(333, 217);
  FClock.DuringSleep = [this](int) { FHost.Closed = true; };
  EXPECT_EQ(Find().Status, TLocateStatus::None);
  EXPECT_EQ(FEvents, (TEvents{"minimise", "sleep 500"}));
  EXPECT_TRUE(FHost.LogLines.empty());
}

// The user closes the window while the screen is read (moment 0), or in the
// find's wait number `moment`; the window sees the close in the wait it came
// in, or in the first wait after the screen was read. Nothing may be logged,
// and once the close is seen the window is neither moved nor shown again.
TEST_F(BoardFinderTest, ACloseAtAnyMomentOfTheFindEndsItWithNothingLogged) {
  const auto findClosedAt = [](int moment, TManner manner, TEvents& events) {
    TPaintedScreen screen(1000, 700, events);
    screen.PaintBoard(333, 217);
    TFakeFindHost host(events);
    host.Manner = manner;
    TFakeClock clock(events);
    bool closed = false;
    screen.BeforeCapture = [&](int) { closed = closed || moment == 0; };
    clock.DuringSleep = [&](int wait) {
      closed = closed || wait == moment;
      if (closed && !host.Closed) {
        host.Closed = true;
        events.push_back("close seen");
      }
    };
    TBoardFinder finder;
    finder.Find(host, screen, clock);
    return host.LogLines;
  };
  for (const TManner manner : {TManner::Exact, TManner::CountsTheFrame}) {
    TEvents whole;
    ASSERT_FALSE(findClosedAt(-1, manner, whole).empty());
    const auto waits = std::count_if(
        whole.begin(), whole.end(), [](const std::string& e) { return e.rfind("sleep ", 0) == 0; });
    for (int moment = 0; moment <= waits; ++moment) {
      SCOPED_TRACE("manner " + std::to_string(static_cast<int>(manner)) + ", closed at " +
                   std::to_string(moment));
      TEvents events;
      EXPECT_TRUE(findClosedAt(moment, manner, events).empty());
      const auto seen = std::find(events.begin(), events.end(), "close seen");
      ASSERT_NE(seen, events.end());
      const auto moved = std::find_if(seen, events.end(), [](const std::string& e) {
        return e.rfind("request", 0) == 0 || e == "come back";
      });
      EXPECT_TRUE(moved == events.end()) << "after the close: " << *moved;
    }
  }
}

TEST_F(BoardFinderTest, AScreenSmallerThanABoardHoldsNone) {
  TPaintedScreen small(399, 700, FEvents);
  EXPECT_EQ(FFinder.Find(FHost, small, FClock).Status, TLocateStatus::None);
  EXPECT_EQ(FHost.LogLines, std::vector<std::string>{"no board found"});
}

}  // namespace
}  // namespace tileplayer
