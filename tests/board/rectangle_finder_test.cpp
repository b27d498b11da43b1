/*
 * Checks FindRectangle first on boards laid out by hand and then against two plain searches
 * written here. The tests work on the shared Board: they fill it, place equal corners, call the
 * finder, and look at the returned flag, the corner rectangle and the recorded messages. OrderKey
 * turns the search order into a sortable key and Candidates lists the allowed rectangles by it, so
 * ReferenceFind needs only the first match, while PreviousFind replays a narrower search. Because
 * the board is shared, it has to be refilled before each new case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "board_fixtures.h"
#include "rectangle_finder.h"

namespace tileplayer {

// Failures name a rectangle by its four numbers rather than its bytes.
void PrintTo(const TRect& r, std::ostream* os) { *os << CornerRectLine(r); }

namespace {

using testing::FillBoard;
using testing::FillBoardWithoutRectangles;
using testing::TRecordingMessage;

constexpr std::uint8_t Match = 200;

void PlaceCorners(int left, int top, int right, int bottom, std::uint8_t value = Match) {
  Board(left, top) = value;
  Board(right, top) = value;
  Board(left, bottom) = value;
  Board(right, bottom) = value;
}

// FCornerRect starts as a copy of FEarlier, so a test can tell a rectangle left alone from one
// written by the finder. FEarlier has to stay declared first, since members are initialised in
// that order.
class FindRectangleTest : public ::testing::Test {
 protected:
  void SetUp() override { FillBoardWithoutRectangles(); }
  TRecordingMessage FMessage;
  const TRect FEarlier{2, 2, 3, 3};
  TRect FCornerRect = FEarlier;
};

TEST_F(FindRectangleTest, UniformBoardGivesTheWholeBoard) {
  FillBoard(33);
  EXPECT_TRUE(FindRectangle(FCornerRect, FMessage));
  EXPECT_EQ(FCornerRect, (TRect{1, 1, 10, 10}));
  EXPECT_TRUE(FMessage.Shown.empty());
}

// The names count spans, the differences between coordinates, not cells: columns 3 to 5 are two
// columns. Found is true where the two spans differ by at most one.
struct TLoneRectangle {
  const char* Name;
  TRect Corners;
  bool Found;
};

// Boards whose only four equal cells are the given corners.
const TLoneRectangle LoneRectangles[] = {
    {"two columns, three rows: taller shape", {3, 4, 5, 7}, true},
    {"two columns, one row at the right edge", {8, 1, 10, 2}, true},
    {"one column, one row", {5, 5, 6, 6}, true},
    {"bottom-right square", {9, 9, 10, 10}, true},
    {"eight columns, nine rows at the left", {1, 1, 9, 10}, true},
    {"eight columns, nine rows at the right edge", {2, 1, 10, 10}, true},
    {"four columns, one row: too flat", {2, 3, 6, 4}, false},
    {"one column, three rows: too tall", {4, 2, 5, 5}, false},
    {"one column, two rows at the right edge", {9, 1, 10, 3}, true},
    {"one column, two rows at the bottom right", {9, 8, 10, 10}, true},
    {"two columns, one row at the bottom right", {8, 9, 10, 10}, true},
};

TEST_F(FindRectangleTest, LoneRectangles) {
  for (const auto& c : LoneRectangles) {
    FillBoardWithoutRectangles();
    PlaceCorners(c.Corners.Left, c.Corners.Top, c.Corners.Right, c.Corners.Bottom);
    // The previous case may have changed the rectangle and left a message, so both are reset along
    // with the board.
    FCornerRect = FEarlier;
    FMessage.Shown.clear();
    EXPECT_EQ(FindRectangle(FCornerRect, FMessage), c.Found) << c.Name;
    if (c.Found) {
      EXPECT_EQ(FCornerRect, c.Corners) << c.Name;
      EXPECT_TRUE(FMessage.Shown.empty()) << c.Name;
    } else {
      EXPECT_EQ(FCornerRect, FEarlier) << c.Name;
      // Stops the test here if nothing was shown, because the next line reads the first element.
      ASSERT_EQ(FMessage.Shown.size(), 1u) << c.Name;
      // The words are spelled out instead of using NotFoundText, so a change to that constant is
      // noticed.
      EXPECT_EQ(FMessage.Shown[0], "找不到！");
    }
  }
}

// The 1 by 1 square lies first on the board, but the 3 by 3 one is tried earlier. The two values
// differ so that corners of one cannot pair with corners of the other.
TEST_F(FindRectangleTest, LargerSizeWinsOverEarlierPosition) {
  PlaceCorners(1, 1, 2, 2, 210);
  PlaceCorners(3, 3, 6, 6, 220);
  EXPECT_TRUE(FindRectangle(FCornerRect, FMessage));
  EXPECT_EQ(FCornerRect, (TRect{3, 3, 6, 6}));
}

// Both squares are 2 by 2. Row 2 beats row 3 although its square lies further right; with both in
// row 2, column 2 beats column 6.
TEST_F(FindRectangleTest, SameSizeUpperRowWinsThenLeftColumn) {
  PlaceCorners(6, 2, 8, 4, 210);
  PlaceCorners(1, 3, 3, 5, 220);
  EXPECT_TRUE(FindRectangle(FCornerRect, FMessage));
  EXPECT_EQ(FCornerRect, (TRect{6, 2, 8, 4}));

  FillBoardWithoutRectangles();
  PlaceCorners(6, 2, 8, 4, 210);
  PlaceCorners(2, 2, 4, 4, 220);
  EXPECT_TRUE(FindRectangle(FCornerRect, FMessage));
  EXPECT_EQ(FCornerRect, (TRect{2, 2, 4, 4}));
}

// Both shapes have the spans 3 and 2 and share the cell (2, 2), so size, row and column are all
// equal and only the shape decides.
TEST_F(FindRectangleTest, WiderShapeBeforeTallerAtOnePosition) {
  PlaceCorners(2, 2, 5, 4);  // three wide, two tall
  PlaceCorners(2, 2, 4, 5);  // two wide, three tall, same top-left
  EXPECT_TRUE(FindRectangle(FCornerRect, FMessage));
  EXPECT_EQ(FCornerRect, (TRect{2, 2, 5, 4}));
}

TEST_F(FindRectangleTest, NoRectangleKeepsCornerRectAndShowsMessageOnce) {
  EXPECT_FALSE(FindRectangle(FCornerRect, FMessage));
  EXPECT_EQ(FCornerRect, FEarlier);
  ASSERT_EQ(FMessage.Shown.size(), 1u);
  EXPECT_EQ(FMessage.Shown[0], NotFoundText);
}

// The search order written out plainly, to hold the finder against.

// The sizes as (long span, short span), largest first.
constexpr std::pair<int, int> SpanSizes[] = {{9, 9}, {9, 8}, {8, 8}, {8, 7}, {7, 7}, {7, 6},
                                             {6, 6}, {6, 5}, {5, 5}, {5, 4}, {4, 4}, {4, 3},
                                             {3, 3}, {3, 2}, {2, 2}, {2, 1}, {1, 1}};

// Where a rectangle stands in the search: its size, the top row and then the left
// column of its top-left corner, then wider or square (0) before taller (1).
using TOrderKey = std::tuple<long, int, int, int>;

// A smaller key is searched earlier. For {3, 4, 5, 7} the width is 2 and the height 3, so the
// spans are (3, 2) at index 13 and the key is (13, 4, 3, 1). The spans are put longest first
// because the table lists them that way, which is why the shape needs its own last field.
std::optional<TOrderKey> OrderKey(const TRect& r) {
  const int width = r.Right - r.Left;
  const int height = r.Bottom - r.Top;
  const std::pair<int, int> spans{std::max(width, height), std::min(width, height)};
  const auto size = std::find(std::begin(SpanSizes), std::end(SpanSizes), spans);
  if (size == std::end(SpanSizes)) return std::nullopt;  // not near-square: never taken
  return TOrderKey{size - std::begin(SpanSizes), r.Top, r.Left, width < height ? 1 : 0};
}

struct TCandidate {
  TOrderKey Key;
  TRect Corners;
};

// Every rectangle on the board that the search may take, in search order.
const std::vector<TCandidate>& Candidates() {
  // Built on the first call and kept for the rest of the run, since the list depends on the grid
  // and not on what the board holds.
  static const std::vector<TCandidate> all = [] {
    std::vector<TCandidate> list;
    for (int left = 1; left <= GridSize; ++left)
      for (int right = left + 1; right <= GridSize; ++right)
        for (int top = 1; top <= GridSize; ++top)
          for (int bottom = top + 1; bottom <= GridSize; ++bottom) {
            const TRect r{left, top, right, bottom};
            if (const auto key = OrderKey(r)) list.push_back({*key, r});
          }
    // Size, row, column and shape together fix one rectangle, so no two keys are equal and an
    // unstable sort still gives one definite order.
    std::sort(list.begin(), list.end(),
              [](const TCandidate& a, const TCandidate& b) { return a.Key < b.Key; });
    return list;
  }();
  return all;
}

bool CornersMatch(const TRect& r) {
  const std::uint8_t v = Board(r.Left, r.Top);
  return Board(r.Right, r.Top) == v && Board(r.Left, r.Bottom) == v &&
         Board(r.Right, r.Bottom) == v;
}

std::optional<TRect> ReferenceFind() {
  for (const auto& c : Candidates())
    if (CornersMatch(c.Corners)) return c.Corners;
  return std::nullopt;
}

// The order the finder used to search in: shape two only at shape one's positions.
std::optional<TRect> PreviousFind() {
  for (const auto& [LongSpan, ShortSpan] : SpanSizes)
    for (int I = 1; I <= GridSize - ShortSpan; ++I)
      for (int J = 1; J <= GridSize - LongSpan; ++J) {
        const TRect wide{J, I, J + LongSpan, I + ShortSpan};
        const TRect tall{J, I, J + ShortSpan, I + LongSpan};
        if (CornersMatch(wide)) return wide;
        if (I + LongSpan <= GridSize && CornersMatch(tall)) return tall;
      }
  return std::nullopt;
}

// Boards of every kind the search meets: a few colours in random cells, which
// end the search at a large size, and boards of distinct cells with a few
// rectangles of any shape laid on them, which end it late or not at all.
class TRandomBoards {
 public:
  void Next() {
    if (FRandom() % 2 == 0) {
      // Gives 2 to 61 colours, with cell values from 1 up to that number.
      const int colors = 2 + static_cast<int>(FRandom() % 60);
      for (auto& cell : Board.Cells) cell = static_cast<std::uint8_t>(1 + FRandom() % colors);
      return;
    }
    FillBoardWithoutRectangles();
    const int rectangles = 1 + static_cast<int>(FRandom() % 4);
    for (int i = 0; i < rectangles; ++i) {
      const auto [left, right] = TwoCells();
      const auto [top, bottom] = TwoCells();
      // With only three values for up to four rectangles, some share a value or overwrite each
      // other's corners, which can make or break further matches.
      PlaceCorners(left, top, right, bottom, static_cast<std::uint8_t>(150 + FRandom() % 3));
    }
  }

 private:
  // Returns two different cells in ascending order. The first is at most GridSize - 1, which
  // leaves room for the second and keeps the divisor above zero: with a = 9 on a grid of 10 the
  // remainder is 0 and b is 10.
  std::pair<int, int> TwoCells() {
    const int a = 1 + static_cast<int>(FRandom() % (GridSize - 1));
    const int b = a + 1 + static_cast<int>(FRandom() % (GridSize - a));
    return {a, b};
  }
  // The seed is fixed, so each new object yields the same boards, and a board number in a failure
  // message names the same board in both tests.
  std::mt19937 FRandom{20240608};
};

constexpr int RandomBoards = 20000;

TEST_F(FindRectangleTest, EveryNearSquareRectangleIsFoundWhereverItLies) {
  for (int left = 1; left <= GridSize; ++left)
    for (int right = left + 1; right <= GridSize; ++right)
      for (int top = 1; top <= GridSize; ++top)
        for (int bottom = top + 1; bottom <= GridSize; ++bottom) {
          const TRect corners{left, top, right, bottom};
          // States the rule by arithmetic and not through SpanSizes, so a mistake in that table
          // cannot hide here.
          const bool nearSquare = std::abs((right - left) - (bottom - top)) <= 1;
          FillBoardWithoutRectangles();
          PlaceCorners(left, top, right, bottom);
          FCornerRect = FEarlier;
          EXPECT_EQ(FindRectangle(FCornerRect, FMessage), nearSquare) << CornerRectLine(corners);
          EXPECT_EQ(FCornerRect, nearSquare ? corners : FEarlier) << CornerRectLine(corners);
        }
}

TEST_F(FindRectangleTest, RandomBoardsGiveTheFirstMatchInSearchOrder) {
  TRandomBoards boards;
  int found = 0;
  for (int i = 0; i < RandomBoards; ++i) {
    boards.Next();
    const auto expected = ReferenceFind();
    FCornerRect = FEarlier;
    FMessage.Shown.clear();
    ASSERT_EQ(FindRectangle(FCornerRect, FMessage), expected.has_value()) << "board " << i;
    ASSERT_EQ(FCornerRect, expected.value_or(FEarlier)) << "board " << i;
    // A find must be silent and a miss must show exactly one message.
    ASSERT_EQ(FMessage.Shown.size(), expected ? 0u : 1u) << "board " << i;
    found += expected.has_value();
  }
  // Both outcomes must be common, or the boards prove little.
  EXPECT_GT(found, RandomBoards / 4);
  EXPECT_LT(found, RandomBoards * 3 / 4);
}

// The narrower search can skip a match but never invent one. So the finder must return the same
// rectangle unless some allowed one with a smaller key also matches, and then it must return
// something earlier.
TEST_F(FindRectangleTest, PreviousFindsStandWhereNothingEarlierMatches) {
  TRandomBoards boards;
  int kept = 0;
  int overtaken = 0;
  for (int i = 0; i < RandomBoards; ++i) {
    boards.Next();
    const auto previous = PreviousFind();
    // Boards where the narrower search finds nothing say nothing about this rule and are passed
    // over.
    if (!previous) continue;
    // The key always exists, because PreviousFind builds its rectangles from SpanSizes.
    const TOrderKey previousKey = *OrderKey(*previous);
    const bool earlierMatch = std::any_of(
        Candidates().begin(), Candidates().end(),
        [&](const TCandidate& c) { return c.Key < previousKey && CornersMatch(c.Corners); });
    ASSERT_TRUE(FindRectangle(FCornerRect, FMessage)) << "board " << i;
    if (earlierMatch) {
      ++overtaken;
      ASSERT_LT(*OrderKey(FCornerRect), previousKey) << "board " << i;
    } else {
      ++kept;
      ASSERT_EQ(FCornerRect, *previous) << "board " << i;
    }
  }
  EXPECT_TRUE(FMessage.Shown.empty());
  // Both branches must have run, or one half of the rule was never tried.
  EXPECT_GT(kept, RandomBoards / 10);
  EXPECT_GT(overtaken, 0);
}

TEST(CornerRectLine, FourNumbersSeparatedByBlanks) {
  EXPECT_EQ(CornerRectLine({3, 4, 5, 7}), "3 4 5 7");
  EXPECT_EQ(CornerRectLine({1, 1, 10, 10}), "1 1 10 10");
}

}  // namespace
}  // namespace tileplayer
