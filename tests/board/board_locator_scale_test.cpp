// Boards drawn at a desktop's scale: tiles 39 x s device pixels apart, their
// edges rounded as the game's toolkit rounds them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board_locator.h"
#include "board_scale.h"
#include "desktop_cases.h"
#include "desktop_painter.h"
#include "palette.h"

namespace tileplayer {

namespace {

using namespace testing;

TEST(ScaledPixel, IsThePixelItselfAtOneAndTheTileCenterAtTheDesktopsScales) {
  for (int p = 0; p < CaptureSize; ++p) EXPECT_EQ(ScaledPixel(p, 1), p);
  EXPECT_EQ(ScaledCaptureSize(1), CaptureSize);
  EXPECT_EQ(ScaledCaptureSize(1.25), 500);
  EXPECT_EQ(ScaledCaptureSize(1.5), 600);
  EXPECT_EQ(ScaledCaptureSize(2), 800);
  // The demo's first tile, board pixels 4..34, at 1.25 is device pixels 5..43.
  EXPECT_EQ(ScaledPixel(CellCenter(1), 1.25), 24);
  EXPECT_EQ(ScaledPixel(CellCenter(1), 2), 39);
  EXPECT_EQ(QuarterScales().front(), 1);
  EXPECT_EQ(QuarterScales().back(), 3);
  EXPECT_EQ(QuarterScales().size(), 9u);
}

// Each scale a desktop offers, the game's tile sides, both roundings, and the
// corner on several residues of the scaled pitch: found to the pixel at its
// scale, by the search over quarter steps and by a search at that scale alone.
TEST(LocateScaledBoard, FindsBoardsAtEveryQuarterScaleWhereverTheyStart) {
  TScreen wallpaper(1500, 1400);
  PaintPhoto(wallpaper, 21);
  int drawn = 0;
  for (const double scale : {1.25, 1.5, 1.75, 2.0, 2.5, 3.0})
    for (const int side : {SmallestTile, tilegame::TileSide, 35})
      for (const TEdgeRounding rounding : {TEdgeRounding::Nearest, TEdgeRounding::Down})
        for (const int residue : {0, 1, 2, 3, 17, 38}) {
          ++drawn;
          TScreen screen = wallpaper;
          const int x = 30 + residue, y = 20 + (residue * 5 + side) % 47;
          PaintScaledBoard(screen, x, y, scale,
                           {side, Argb(tilegame::BackgroundColor),
                            DealtColors(3 + drawn % 6, static_cast<std::uint32_t>(drawn))},
                           rounding);
          const std::string what = "scale " + std::to_string(scale) + ", side " +
                                   std::to_string(side) + ", residue " + std::to_string(residue);
          ASSERT_EQ(LocateBoard(screen.View(), TPictureFidelity::Exact, QuarterScales()),
                    FoundAt(x, y, scale))
              << what;
          ASSERT_EQ(LocateBoard(screen.View(), TPictureFidelity::Exact, {1, scale}),
                    FoundAt(x, y, scale))
              << what;
          // Looked for unscaled only, as before.
          ASSERT_EQ(LocateBoard(screen.View()), NoBoard) << what;
        }
}

// At 1 the search over every scale finds what the unscaled one finds, and a
// scale outside the locator's range is passed over.
TEST(LocateScaledBoard, FindsUnscaledBoardsAsBefore) {
  TScreen screen(1280, 800);
  PaintDesktop(screen, 4);
  PaintBoard(screen, 333, 217, DemoLook(4));
  EXPECT_EQ(LocateBoard(screen.View(), TPictureFidelity::Exact, QuarterScales()),
            FoundAt(333, 217));
  EXPECT_EQ(LocateBoard(screen.View(), TPictureFidelity::Exact, {0.5, 1, 1, 9}), FoundAt(333, 217));
  EXPECT_EQ(LocateBoard(screen.View(), TPictureFidelity::Exact, {}), NoBoard);
}

// What is not one board stays so at every scale: no desktop of the unscaled
// cases shows a board at another scale, and boards at two scales are two.
TEST(LocateScaledBoard, FindsNothingMoreOnDesktopsAtAnyScale) {
  for (const TDesktopCase& c : DesktopCases()) {
    TScreen screen(c.Width, c.Height);
    c.Paint(screen);
    EXPECT_EQ(LocateBoard(screen.View(), TPictureFidelity::Exact, QuarterScales()), c.Expected)
        << c.Name;
  }
  TScreen screen(1920, 1080);
  PaintDesktop(screen, 8);
  PaintBoard(screen, 40, 50, DemoLook(8));
  PaintScaledBoard(screen, 700, 90, 2, DemoLook(9));
  EXPECT_EQ(LocateBoard(screen.View(), TPictureFidelity::Exact, QuarterScales()), SeveralBoards);
  EXPECT_EQ(LocateBoard(screen.View(), TPictureFidelity::Exact, {2}), FoundAt(700, 90, 2));
}

// A board at 1.5 whose square reaches past the screen's right and bottom
// edges, its tiles all on the screen; one more pixel and its last tiles would
// reach past them.
TEST(LocateScaledBoard, FindsABoardAtTheScreensEdge) {
  const double scale = 1.5;
  const TBoardLook look = DemoLook(12);
  const int lastTileEnd =
      RoundEdge((CellCenter(GridSize) - look.Side / 2 + look.Side) * scale, TEdgeRounding::Nearest);
  const int mostPast = ScaledCaptureSize(scale) - lastTileEnd;
  TScreen wallpaper(1280, 1024);
  PaintDesktop(wallpaper, 12);
  for (const int past : {0, 5, mostPast, mostPast + 1}) {
    TScreen screen = wallpaper;
    const int x = 1280 - ScaledCaptureSize(scale) + past;
    const int y = 1024 - ScaledCaptureSize(scale) + past;
    PaintScaledBoard(screen, x, y, scale, look);
    EXPECT_EQ(LocateBoard(screen.View(), TPictureFidelity::Exact, {1, scale}),
              past <= mostPast ? FoundAt(x, y, scale) : NoBoard)
        << past << " pixels past the edges";
  }
}

}  // namespace
}  // namespace tileplayer
