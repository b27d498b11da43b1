// The game on a real X server, with and without a window manager: where the
// board lands, what the screen shows, and real presses made through XTest.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "board_geometry.h"
#include "palette.h"
#include "running_game.h"
#include "starved_process.h"
#include "x_screen.h"

namespace tilegame {
namespace {

using namespace tilegame::testing;

QRgb ToQRgb(TRgb rgb) { return qRgb(rgb.Red, rgb.Green, rgb.Blue); }

// The index of `pixel` among the tile colours, or -1.
int TileColorIndex(QRgb pixel) {
  for (std::size_t i = 0; i < TileColors.size(); ++i)
    if (ToQRgb(TileColors[i]) == pixel) return static_cast<int>(i);
  return -1;
}

bool AllCentersAreTiles(const QImage& board) {
  for (int row = 1; row <= BoardTiles; ++row)
    for (int column = 1; column <= BoardTiles; ++column)
      if (TileColorIndex(board.pixel(TileCenter(column), TileCenter(row))) < 0) return false;
  return true;
}

bool AllCentersAreGray(const QImage& board) {
  for (int row = 1; row <= BoardTiles; ++row)
    for (int column = 1; column <= BoardTiles; ++column)
      if (board.pixel(TileCenter(column), TileCenter(row)) != ToQRgb(GameOverGray)) return false;
  return true;
}

// The four tiles of one colour that a player would click, read off the screen.
std::optional<TTileRect> RectangleOnScreen(const QImage& board) {
  const auto at = [&board](int column, int row) {
    return board.pixel(TileCenter(column), TileCenter(row));
  };
  for (int left = 1; left < BoardTiles; ++left)
    for (int right = left + 1; right <= BoardTiles; ++right)
      for (int top = 1; top < BoardTiles; ++top)
        for (int bottom = top + 1; bottom <= BoardTiles; ++bottom)
          if (at(left, top) == at(right, top) && at(left, top) == at(left, bottom) &&
              at(left, top) == at(right, bottom))
            return TTileRect{left, top, right, bottom};
  return std::nullopt;
}

struct TClick {
  int X = 0, Y = 0;
  std::string Tile;  // "C R" or "- -"
  unsigned long long Time = 0;
};

// Reads a "click X Y C R T" line; a line of another kind gives nothing.
std::optional<TClick> ParseClick(const std::string& line) {
  std::istringstream in(line);
  std::string word, column, row;
  TClick click;
  if (!(in >> word >> click.X >> click.Y >> column >> row >> click.Time) || word != "click")
    return std::nullopt;
  click.Tile = column + " " + row;
  return click;
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FScreen.IsUsable()) GTEST_SKIP() << "needs a 24-bit X display in DISPLAY";
  }

  // Starts a game and waits for it to say where its board is.
  void Start(const QStringList& arguments) {
    FGame.emplace(arguments);
    const std::string line = FGame->NextLine();
    int x = -1, y = -1;
    std::istringstream in(line);
    std::string board, at;
    ASSERT_TRUE(in >> board >> at >> x >> y && board == "board" && at == "at")
        << "first line: '" << line << "', errors: " << FGame->Errors();
    FOrigin = QPoint(x, y);
  }

  QRect BoardArea() const { return QRect(FOrigin, QSize(BoardSide, BoardSide)); }

  QPoint OnScreen(TTile tile) const {
    return FOrigin + QPoint(TileCenter(tile.Column), TileCenter(tile.Row));
  }

  // Every tile of the board on screen: a tile colour from its first pixel to its
  // 31st, on the dark background around it.
  void ExpectExactTilesAt(const QImage& board) {
    const QRgb background = ToQRgb(BackgroundColor);
    EXPECT_EQ(board.pixel(0, 0), background);
    for (int row = 1; row <= BoardTiles; ++row)
      for (int column = 1; column <= BoardTiles; ++column) {
        const int left = 4 + 39 * (column - 1);
        const int top = 4 + 39 * (row - 1);
        const QRgb color = board.pixel(left + 15, top + 15);
        EXPECT_GE(TileColorIndex(color), 0) << column << "," << row;
        EXPECT_EQ(board.pixel(left, top), color) << column << "," << row;
        EXPECT_EQ(board.pixel(left + 30, top + 30), color) << column << "," << row;
        EXPECT_EQ(board.pixel(left - 1, top - 1), background) << column << "," << row;
        EXPECT_EQ(board.pixel(left + 31, top + 31), background) << column << "," << row;
      }
  }

  // Clicks screen pixel `at` and returns the game's line for it. Each press
  // waits for the last one's line: a window manager may hold the pointer from a
  // press until it has decided about focus, and moves made meanwhile get lost.
  std::optional<TClick> ClickAndRead(QPoint at) {
    FScreen.Click(at);
    const std::string line = FGame->NextLine();
    const std::optional<TClick> click = ParseClick(line);
    EXPECT_TRUE(click.has_value()) << "'" << line << "' for a press at " << at.x() << "," << at.y();
    return click;
  }

  // Clicks the four corners of `rect` in reading order and checks their lines.
  void ClickCorners(const TTileRect& rect) {
    unsigned long long lastTime = 0;
    for (const TTile corner : {TTile{rect.Left, rect.Top}, TTile{rect.Right, rect.Top},
                               TTile{rect.Left, rect.Bottom}, TTile{rect.Right, rect.Bottom}}) {
      const std::optional<TClick> click = ClickAndRead(OnScreen(corner));
      ASSERT_TRUE(click.has_value());
      EXPECT_EQ(click->X, TileCenter(corner.Column));
      EXPECT_EQ(click->Y, TileCenter(corner.Row));
      EXPECT_EQ(click->Tile, std::to_string(corner.Column) + " " + std::to_string(corner.Row));
      EXPECT_GE(click->Time, lastTime) << "X server times run backwards";
      lastTime = click->Time;
    }
  }

  TXScreen FScreen;
  std::optional<TRunningGame> FGame;
  QPoint FOrigin;
};

TEST_F(ScreenTest, BoardLandsExactlyWhereAsked) {
  for (const QPoint at : {QPoint(123, 77), QPoint(0, 0), QPoint(700, 500)}) {
    SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
    Start({"--seed", "3", "--colours", "8", "--at",
           QString::number(at.x()) + "," + QString::number(at.y())});
    EXPECT_EQ(FOrigin, at) << FGame->Errors();
    ExpectExactTilesAt(FScreen.GrabWhen(BoardArea(), AllCentersAreTiles));
    FGame.reset();
  }
}

TEST_F(ScreenTest, BoardLandsWhereTheGameSaysThoughTheWindowManagerRunsLate) {
  const pid_t windowManager =
      tileplayer::testing::TStarvedProcess::FromEnvironment("TILEPLAYER_TEST_WM_PID");
  if (windowManager <= 0) GTEST_SKIP() << "needs a window manager in TILEPLAYER_TEST_WM_PID";
  for (const QPoint at : {QPoint(123, 77), QPoint(0, 0), QPoint(700, 500)}) {
    SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
    {
      // Each turn may end between framing the window and telling it where it
      // is; a stop outlasts the game's wait between two looks at its window.
      const tileplayer::testing::TStarvedProcess starved(
          windowManager, std::chrono::milliseconds(70), std::chrono::milliseconds(1));
      Start({"--seed", "3", "--at", QString::number(at.x()) + "," + QString::number(at.y())});
    }
    EXPECT_EQ(FOrigin, at) << FGame->Errors();
    // The window manager has its turns back: whatever it had still to do must
    // leave the board where the game said.
    const QImage board = FScreen.GrabWhen(BoardArea(), AllCentersAreTiles);
    ASSERT_TRUE(AllCentersAreTiles(board)) << "no board where the game said it is";
    ExpectExactTilesAt(board);
    FGame.reset();
  }
}

TEST_F(ScreenTest, BoardPlacedByTheWindowManagerSaysWhereItIs) {
  Start({"--seed", "3"});
  ExpectExactTilesAt(FScreen.GrabWhen(BoardArea(), AllCentersAreTiles));
}

TEST_F(ScreenTest, RealClicksPlayAGoodMove) {
  Start({"--seed", "5", "--at", "50,60"});
  const QImage board = FScreen.GrabWhen(BoardArea(), AllCentersAreTiles);
  const std::optional<TTileRect> rect = RectangleOnScreen(board);
  ASSERT_TRUE(rect.has_value());
  ClickCorners(*rect);
  EXPECT_EQ(FGame->NextLine(), "move ok " + std::to_string(rect->Left) + " " +
                                   std::to_string(rect->Top) + " " + std::to_string(rect->Right) +
                                   " " + std::to_string(rect->Bottom));
}

TEST_F(ScreenTest, QuickSecondPressOnOneTileIsOneMoreClick) {
  Start({"--seed", "5", "--at", "50,60"});
  FScreen.GrabWhen(BoardArea(), AllCentersAreTiles);
  const QPoint tile = OnScreen({4, 7});
  const QPoint gap = FOrigin + QPoint(TileCenter(4) + 18, TileCenter(7));
  // The second press follows the first within Qt's double-click time.
  const std::vector<std::pair<QPoint, std::string>> presses{
      {tile, "4 7"}, {tile, "4 7"}, {gap, "- -"}, {gap, "- -"}};
  for (const auto& [at, expected] : presses) {
    const std::optional<TClick> click = ClickAndRead(at);
    ASSERT_TRUE(click.has_value());
    EXPECT_EQ(click->Tile, expected);
  }
  EXPECT_EQ(FGame->NextLine(), "move failed");
}

TEST_F(ScreenTest, GameOverGraysEveryCenterOnScreenAndLaterClicksChangeNothing) {
  Start({"--seed", "8", "--moves", "1", "--at", "40,30"});
  const QImage board = FScreen.GrabWhen(BoardArea(), AllCentersAreTiles);
  const std::optional<TTileRect> rect = RectangleOnScreen(board);
  ASSERT_TRUE(rect.has_value());
  ClickCorners(*rect);
  EXPECT_EQ(FGame->NextLine().rfind("move ok ", 0), 0u);
  EXPECT_EQ(FGame->NextLine(), "game over good 1 failed 0");
  EXPECT_TRUE(AllCentersAreGray(FScreen.GrabWhen(BoardArea(), AllCentersAreGray)));

  // A fifth click marks the end of what the four could have written.
  ClickCorners(*rect);
  ClickAndRead(OnScreen({1, 1}));
  EXPECT_TRUE(AllCentersAreGray(FScreen.Grab(BoardArea())));
}

}  // namespace
}  // namespace tilegame

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
