/*
 * Checks how a picture becomes the 10 by 10 board. ReadBoard samples one pixel per cell, stores
 * its hue value in the shared Board, logs one line per row and whitens the pixel it sampled.
 * BoardHasZero then looks at that same Board, so each read needs a freshly painted picture and the
 * fixture clears Board before each of its tests.
 */
#include <gtest/gtest.h>

#include "board_fixtures.h"
#include "board_grid.h"
#include "hue_value.h"

namespace tileplayer {
namespace {

using testing::Fill;
using testing::TRecordingLog;

class ReadBoardTest : public ::testing::Test {
 protected:
  void SetUp() override { Board = TBoard{}; }
  TPixelPicture FPicture{CaptureSize, CaptureSize};
  TRecordingLog FLog;
};

TEST(BoardLayout, ColumnsAreContiguousInStorage) {
  Board = TBoard{};
  // The column comes first and cells are stored column by column, at (column - 1) * 10 + (row -
  // 1): (1, 2) lands at 1, (2, 1) at 10 and (10, 10) at 99.
  Board(1, 2) = 7;
  Board(2, 1) = 9;
  Board(10, 10) = 5;
  EXPECT_EQ(Board.Cells[1], 7);
  EXPECT_EQ(Board.Cells[10], 9);
  EXPECT_EQ(Board.Cells[99], 5);
}

TEST(BoardLayout, SamplePointsRunFrom19To370) {
  EXPECT_EQ(CellCenter(1), 19);
  EXPECT_EQ(CellCenter(2), 58);
  EXPECT_EQ(CellCenter(10), 370);
}

TEST_F(ReadBoardTest, UniformPictureGivesTenEqualLines) {
  struct TCase {
    TColor Color;
    const char* Line;
    bool HasZero;
  };
  // Values are hundredths of the hue circle, rounded: blue at 240 of 360 degrees gives 67, yellow
  // at 60 gives 17. Red sits at hue 0, so it reads 0 just as the greys and white do.
  const TCase cases[] = {
      {MakeColor(0, 0, 255), " 67 67 67 67 67 67 67 67 67 67", false},
      {MakeColor(255, 255, 0), " 17 17 17 17 17 17 17 17 17 17", false},
      {MakeColor(128, 128, 128), " 0 0 0 0 0 0 0 0 0 0", true},
      {MakeColor(255, 0, 0), " 0 0 0 0 0 0 0 0 0 0", true},
      {MakeColor(255, 255, 255), " 0 0 0 0 0 0 0 0 0 0", true},
  };
  for (const auto& c : cases) {
    Fill(FPicture, c.Color);
    FLog.Lines.clear();
    ReadBoard(FPicture, FLog);
    ASSERT_EQ(FLog.Lines.size(), 10u);
    for (const auto& line : FLog.Lines) EXPECT_EQ(line, c.Line);
    EXPECT_EQ(BoardHasZero(), c.HasZero) << c.Line;
  }
}

TEST_F(ReadBoardTest, ReadsEachCellFromItsCenterRowByRow) {
  Fill(FPicture, MakeColor(0, 255, 0));  // 33 everywhere but the centres below
  FPicture.SetPixel(CellCenter(1), CellCenter(1), MakeColor(255, 255, 0));   // 17
  FPicture.SetPixel(CellCenter(2), CellCenter(1), MakeColor(0, 0, 255));     // 67
  FPicture.SetPixel(CellCenter(10), CellCenter(3), MakeColor(0, 255, 255));  // 50
  // A neighbour of a centre is not sampled.
  FPicture.SetPixel(CellCenter(5) + 1, CellCenter(5), MakeColor(0, 0, 255));
  ReadBoard(FPicture, FLog);
  ASSERT_EQ(FLog.Lines.size(), 10u);
  EXPECT_EQ(FLog.Lines[0], " 17 67 33 33 33 33 33 33 33 33");
  EXPECT_EQ(FLog.Lines[2], " 33 33 33 33 33 33 33 33 33 50");
  EXPECT_EQ(FLog.Lines[4], " 33 33 33 33 33 33 33 33 33 33");
  EXPECT_EQ(Board(1, 1), 17);
  EXPECT_EQ(Board(2, 1), 67);
  EXPECT_EQ(Board(10, 3), 50);
  EXPECT_EQ(Board(5, 5), 33);
}

TEST_F(ReadBoardTest, WhitensExactlyTheHundredSamplePoints) {
  Fill(FPicture, MakeColor(0, 0, 255));
  ReadBoard(FPicture, FLog);
  int white = 0;
  for (int y = 0; y < CaptureSize; ++y)
    for (int x = 0; x < CaptureSize; ++x)
      if (FPicture.GetPixel(x, y) == White) {
        ++white;
        EXPECT_EQ((x - SampleOffset) % CellPitch, 0) << x;
        EXPECT_EQ((y - SampleOffset) % CellPitch, 0) << y;
      }
  // The lattice has only ten points per axis inside the picture, 19 to 370, so a count of 100
  // proves that none was missed.
  EXPECT_EQ(white, 100);
}

TEST_F(ReadBoardTest, SecondReadWithoutNewCaptureSeesTheWhiteDots) {
  Fill(FPicture, MakeColor(0, 0, 255));
  ReadBoard(FPicture, FLog);
  EXPECT_FALSE(BoardHasZero());
  FLog.Lines.clear();
  ReadBoard(FPicture, FLog);
  for (const auto& line : FLog.Lines) EXPECT_EQ(line, " 0 0 0 0 0 0 0 0 0 0");
  EXPECT_TRUE(BoardHasZero());
}

TEST_F(ReadBoardTest, OneGrayCellAmongColoredOnesStops) {
  for (int c = 1; c <= GridSize; ++c) {
    for (int r = 1; r <= GridSize; ++r) {
      // Repainting removes the white dots of the previous read, which would otherwise read 0 and
      // let the check pass wherever the grey cell lies.
      Fill(FPicture, MakeColor(0, 0, 255));
      FPicture.SetPixel(CellCenter(c), CellCenter(r), MakeColor(90, 90, 90));
      ReadBoard(FPicture, FLog);
      ASSERT_TRUE(BoardHasZero()) << c << "," << r;
    }
  }
}

}  // namespace
}  // namespace tileplayer
