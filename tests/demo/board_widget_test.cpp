// The board as a real widget on the offscreen platform: what it paints, and how
// presses become clicks, moves and the end of the game.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board_fixtures.h"
#include "board_geometry.h"
#include "board_widget.h"
#include "palette.h"
#include "tile_animation.h"

namespace tilegame {
namespace {

using namespace tilegame::testing;

// qRgb sets full alpha, as does a pixel read from an RGB32 image, so the two can be compared
// directly.
QRgb ToQRgb(TRgb rgb) { return qRgb(rgb.Red, rgb.Green, rgb.Blue); }

// The column gives x and the row gives y: tile {10, 2} has its centre at (370, 58).
QPoint CenterOf(TTile tile) { return {TileCenter(tile.Column), TileCenter(tile.Row)}; }

class BoardWidgetTest : public ::testing::Test {
 protected:
  // Has to run before the other helpers, since there is no widget until then. A failed assertion
  // returns only from this function, not from the test that called it. Calling it again replaces
  // the widget and starts a new game.
  void Start(const TGameSettings& settings, int animateMs = 0) {
    FWidget = std::make_unique<TBoardWidget>(settings, FEvents, animateMs);
    FWidget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWidget.get()));
  }

  // Converting to one fixed format keeps pixel values and whole-image comparisons independent of
  // the format the grab comes in.
  QImage Grab() const { return FWidget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // Sends the press and release to the native window, so they take Qt's normal route to the
  // widget. The handle exists only once the widget has been shown.
  void Click(QPoint at) { QTest::mouseClick(FWidget->windowHandle(), Qt::LeftButton, {}, at); }

  // The order matters to callers: they read the first click line as the top-left corner and the
  // fourth as the bottom-right one.
  void ClickCorners(const TTileRect& rect) {
    Click(CenterOf({rect.Left, rect.Top}));
    Click(CenterOf({rect.Right, rect.Top}));
    Click(CenterOf({rect.Left, rect.Bottom}));
    Click(CenterOf({rect.Right, rect.Bottom}));
  }

  // The lines written since the last call.
  std::vector<std::string> TakeLines() {
    std::vector<std::string> lines;
    std::istringstream in(FEvents.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Emptying the text also moves the write position back to the start, so the next event begins
    // a fresh first line.
    FEvents.str({});
    return lines;
  }

  // The tile a click line names, "C R", without the pixel and the time.
  static std::string TileOfClickLine(const std::string& line) {
    // The fields are read as words because a gap has no numbers: "click 38 19 - - 7" gives "- -".
    // A line of another kind comes back whole, so the failure shows what was there.
    std::istringstream in(line);
    std::string word, x, y, column, row;
    in >> word >> x >> y >> column >> row;
    return word == "click" ? column + " " + row : "not a click: " + line;
  }

  // The colours are read from the game now, so the image must have been grabbed after the last
  // change to the board.
  void ExpectCentersShowTheBoard(const QImage& image) {
    for (int row = 1; row <= BoardTiles; ++row)
      for (int column = 1; column <= BoardTiles; ++column) {
        const QRgb color =
            ToQRgb(TileColors[static_cast<std::size_t>(FWidget->Game().Board().At({column, row}))]);
        EXPECT_EQ(image.pixel(CenterOf({column, row})), color) << column << "," << row;
      }
  }

  std::ostringstream FEvents;  // outlives the widget, which writes to it
  std::unique_ptr<TBoardWidget> FWidget;
};

TEST_F(BoardWidgetTest, IsAFixedBoardWithEveryTileExactlyWhereItBelongs) {
  for (const int colors : {3, 8}) {
    Start({9, colors, 8});
    EXPECT_EQ(FWidget->size(), QSize(400, 400));
    EXPECT_EQ(FWidget->minimumSize(), FWidget->maximumSize());
    const QImage image = Grab();
    ASSERT_EQ(image.size(), QSize(400, 400));
    ExpectCentersShowTheBoard(image);

    // Each tile is 31 pixels from 4 + 39k, with background on both sides.
    const QRgb background = ToQRgb(BackgroundColor);
    for (int n = 1; n <= BoardTiles; ++n) {
      // Walks the diagonal from bottom left to top right, so ten tiles cover every column and
      // every row once. For n = 1 the tile is {1, 10}, with left 4 and top 355.
      const TTile tile{n, BoardTiles + 1 - n};
      const QRgb color = image.pixel(CenterOf(tile));
      const int left = 4 + 39 * (tile.Column - 1);
      const int top = 4 + 39 * (tile.Row - 1);
      EXPECT_EQ(image.pixel(left, top), color) << n;
      EXPECT_EQ(image.pixel(left + 30, top + 30), color) << n;
      EXPECT_EQ(image.pixel(left - 1, top + 15), background) << n;
      EXPECT_EQ(image.pixel(left + 31, top + 15), background) << n;
      EXPECT_EQ(image.pixel(left + 15, top - 1), background) << n;
      EXPECT_EQ(image.pixel(left + 15, top + 31), background) << n;
    }
  }
}

TEST_F(BoardWidgetTest, PressNamesTheBoardPixelTheTileAndTheEventTime) {
  Start({9, 5, 8});
  QTest::mousePress(FWidget->windowHandle(), Qt::LeftButton, {}, QPoint(370, 58));
  // Read between press and release, because QTest moves this time on as it sends further events
  // and the line must carry the time of the press.
  const std::string time = std::to_string(QTest::lastMouseTimestamp);
  QTest::mouseRelease(FWidget->windowHandle(), Qt::LeftButton, {}, QPoint(370, 58));
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"click 370 58 10 2 " + time});
}

TEST_F(BoardWidgetTest, ClicksFindTheirTilesAndGapsFindNone) {
  Start({9, 5, 8});
  const std::vector<std::pair<QPoint, std::string>> cases{
      {{19, 19}, "1 1"}, {{214, 331}, "6 9"}, {{4, 385}, "1 10"}, {{34, 4}, "1 1"},
      {{38, 19}, "- -"}, {{19, 38}, "- -"},   {{1, 1}, "- -"},    {{392, 392}, "- -"},
  };
  for (const auto& [at, tile] : cases) {
    Click(at);
    const std::vector<std::string> lines = TakeLines();
    ASSERT_FALSE(lines.empty()) << at.x() << "," << at.y();
    // Only the first line is checked, because each fourth click also completes a move and adds a
    // line after its own.
    EXPECT_EQ(TileOfClickLine(lines.front()), tile) << at.x() << "," << at.y();
  }
}

TEST_F(BoardWidgetTest, OnlyTheLeftButtonClicks) {
  Start({9, 5, 8});
  QTest::mouseClick(FWidget->windowHandle(), Qt::RightButton, {}, QPoint(19, 19));
  QTest::mouseClick(FWidget->windowHandle(), Qt::MiddleButton, {}, QPoint(19, 19));
  EXPECT_TRUE(TakeLines().empty());
}

// Qt delivers the second press as a double-click event and not as a plain press, so the widget
// must report that kind too.
TEST_F(BoardWidgetTest, DoubleClickIsTwoClicks) {
  Start({9, 5, 8});
  QTest::mouseDClick(FWidget->windowHandle(), Qt::LeftButton, {}, QPoint(58, 58));
  const std::vector<std::string> lines = TakeLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(TileOfClickLine(lines[0]), "2 2");
  EXPECT_EQ(TileOfClickLine(lines[1]), "2 2");
}

TEST_F(BoardWidgetTest, GoodMoveIsReportedAndItsNewColorsShown) {
  Start({21, 5, 8});
  // Relies on these settings dealing a board that has such a rectangle; front() on an empty list
  // is undefined.
  const TTileRect rect = OneColorRectangles(FWidget->Game().Board(), true).front();
  ClickCorners(rect);
  const std::vector<std::string> lines = TakeLines();
  // Four click lines, then the line for the move.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(TileOfClickLine(lines[0]), std::to_string(rect.Left) + " " + std::to_string(rect.Top));
  EXPECT_EQ(TileOfClickLine(lines[3]),
            std::to_string(rect.Right) + " " + std::to_string(rect.Bottom));
  EXPECT_EQ(lines[4], "move ok " + std::to_string(rect.Left) + " " + std::to_string(rect.Top) +
                          " " + std::to_string(rect.Right) + " " + std::to_string(rect.Bottom));
  EXPECT_EQ(FWidget->Game().GoodMoves(), 1);
  ExpectCentersShowTheBoard(Grab());
}

// The game holds the new colours as soon as the fourth click is handled, while the picture passes
// through others first. The loop grabs until all four corners show what the game holds and
// collects the colours seen before that.
TEST_F(BoardWidgetTest, AnAnimatedMovePassesItsCornersThroughOtherColorsFirst) {
  constexpr int AnimateMs = 400;
  Start({21, 5, 8}, AnimateMs);
  const TTileRect rect = OneColorRectangles(FWidget->Game().Board(), true).front();
  ClickCorners(rect);
  QElapsedTimer sinceMove;
  sinceMove.start();
  const TTile corners[] = {{rect.Left, rect.Top},
                           {rect.Right, rect.Top},
                           {rect.Left, rect.Bottom},
                           {rect.Right, rect.Bottom}};
  const auto finalColor = [&](TTile tile) {
    return ToQRgb(TileColors[static_cast<std::size_t>(FWidget->Game().Board().At(tile))]);
  };
  // Each picture of the animation, as the event loop lets it change.
  std::vector<QRgb> seen;
  for (;;) {
    const QImage image = Grab();
    const QRgb shown = image.pixel(CenterOf(corners[0]));
    const bool allFinal = std::all_of(std::begin(corners), std::end(corners), [&](TTile tile) {
      return image.pixel(CenterOf(tile)) == finalColor(tile);
    });
    // Tested before the corners are compared with each other, since their final colours may differ
    // while the passing colour must be the same on all four.
    if (allFinal) break;
    for (const TTile corner : corners) ASSERT_EQ(image.pixel(CenterOf(corner)), shown);
    // Repeated grabs of one colour are stored once, so the list counts changes and not how often
    // the loop ran.
    if (seen.empty() || seen.back() != shown) seen.push_back(shown);
    ASSERT_LT(sinceMove.elapsed(), 20000) << "the animation never ended";
    // The animation advances only while events are processed; without this call the loop would run
    // into its time limit.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
  EXPECT_GE(sinceMove.elapsed(), AnimateMs);
  // Several passing colours, each a hue of the palette, the first at once.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), ToQRgb(TileColors[AnimationColorIndex(0)]));
  for (const QRgb color : seen)
    EXPECT_NE(std::find_if(TileColors.begin(), TileColors.end(),
                           [color](TRgb rgb) { return ToQRgb(rgb) == color; }),
              TileColors.end());
  ExpectCentersShowTheBoard(Grab());
}

TEST_F(BoardWidgetTest, TheEndScreenFollowsTheLastMovesAnimation) {
  // The last setting is 1, so one good move ends the game. Tile {1, 1} stands for the end screen,
  // which must not be up right after the move.
  Start({21, 5, 1}, 200);
  ClickCorners(OneColorRectangles(FWidget->Game().Board(), false).front());
  EXPECT_NE(Grab().pixel(CenterOf({1, 1})), ToQRgb(GameOverGray));
  QElapsedTimer sinceMove;
  sinceMove.start();
  while (Grab().pixel(CenterOf({1, 1})) != ToQRgb(GameOverGray)) {
    ASSERT_LT(sinceMove.elapsed(), 20000) << "the end screen never came";
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
  EXPECT_GE(sinceMove.elapsed(), 200);
}

TEST(TileAnimation, EachStepShowsAnotherPaletteColorThanTheStepBefore) {
  EXPECT_EQ(AnimationSteps(400), 10);
  EXPECT_EQ(AnimationSteps(1), 1);
  // Several rounds of the palette are walked, so the step where the index starts again is covered
  // as well.
  for (int step = 0; step < 3 * MaxColors; ++step) {
    EXPECT_GE(AnimationColorIndex(step), 0);
    EXPECT_LT(AnimationColorIndex(step), MaxColors);
    EXPECT_NE(AnimationColorIndex(step), AnimationColorIndex(step + 1)) << step;
  }
}

// Pixel 38 lies in the gap from 35 to 42 on both axes. A click without a tile still counts as one
// of the four, and the move then fails.
TEST_F(BoardWidgetTest, FourClicksBetweenTilesFailAMove) {
  Start({21, 5, 8});
  for (int i = 0; i < 4; ++i) Click({38, 38});
  const std::vector<std::string> lines = TakeLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], "move failed");
}

TEST_F(BoardWidgetTest, GameOverTurnsEveryCenterGrayAndWritesTheScoreBetweenThem) {
  Start({21, 5, 1});
  // These four clicks in the margin make a failed move, which does not end the game; the good move
  // after it does, hence one of each in the final line.
  for (int i = 0; i < 4; ++i) Click({0, 0});
  ClickCorners(OneColorRectangles(FWidget->Game().Board(), false).front());
  const std::vector<std::string> lines = TakeLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "game over good 1 failed 1");
  // rfind with position 0 matches only at the start, so this asks whether the line begins with the
  // words. The move must be reported before the end of the game.
  EXPECT_EQ(lines[lines.size() - 2].rfind("move ok ", 0), 0u);

  const QImage image = Grab();
  const QRgb gray = ToQRgb(GameOverGray);
  // The words sit between the rows of centres, so whole rows through them stay
  // grey, and with them every centre.
  for (int k = 1; k <= BoardTiles; ++k)
    for (int x = 0; x < BoardSide; ++x)
      ASSERT_EQ(image.pixel(x, TileCenter(k)), gray) << x << "," << TileCenter(k);
  int written = 0;
  // The rows through the centres are known to be grey by now, so the pixels counted here are words
  // lying between them.
  for (int y = 0; y < BoardSide; ++y)
    for (int x = 0; x < BoardSide; ++x) written += image.pixel(x, y) != gray;
  EXPECT_GT(written, 100) << "no words on the end screen";
}

TEST_F(BoardWidgetTest, ClicksAfterGameOverAreReportedButChangeNothing) {
  Start({21, 5, 1});
  ClickCorners(OneColorRectangles(FWidget->Game().Board(), false).front());
  // Throws away the lines of the finished game, so the count below covers only the later clicks.
  TakeLines();
  const QImage before = Grab();
  for (int i = 0; i < 8; ++i) Click(CenterOf({1 + i, 1}));
  const std::vector<std::string> lines = TakeLines();
  // Eight clicks would make two moves in a running game. Exactly eight lines, each for a click,
  // means no move was evaluated.
  ASSERT_EQ(lines.size(), 8u);
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("click ", 0), 0u) << line;
  EXPECT_EQ(Grab(), before);
  EXPECT_EQ(FWidget->Game().GoodMoves(), 1);
  EXPECT_EQ(FWidget->Game().FailedMoves(), 0);
}

}  // namespace
}  // namespace tilegame
