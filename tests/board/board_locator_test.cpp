#include "board_locator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "board_geometry.h"
#include "desktop_cases.h"
#include "desktop_painter.h"
#include "palette.h"

namespace tileplayer {

namespace {

using namespace testing;

TEST(TileCenter, IsWhereTheDemoCentersItsTiles) {
  for (int n = 1; n <= tilegame::BoardTiles; ++n) {
    EXPECT_EQ(TileCenterOf(tilegame::TileStart(n), tilegame::TileSide), tilegame::TileCenter(n));
    // The screens below draw tiles of every side the same way.
    EXPECT_EQ(CellCenter(n) - tilegame::TileSide / 2, tilegame::TileStart(n));
  }
  // Of the two middle pixels of 10..35, the later one.
  EXPECT_EQ(TileCenterOf(10, 26), 23);
}

// The demo's board with its corner on every residue of x and y modulo the pitch,
// over a wallpaper whose flat patches and grain make their own runs.
TEST(LocateBoard, FindsTheDemoBoardAtEveryResidueOfThePitch) {
  TScreen wallpaper(40 + CellPitch + Board, 40 + CellPitch + Board);
  PaintPhoto(wallpaper, 7);
  TScreen screen = wallpaper;
  for (int dx = 0; dx < CellPitch; ++dx)
    for (int dy = 0; dy < CellPitch; ++dy) {
      const int x = 40 + dx, y = 40 + dy;
      PaintBoard(screen, x, y, DemoLook(static_cast<std::uint32_t>(dx * CellPitch + dy)));
      ASSERT_EQ(LocateBoard(screen.View()), FoundAt(x, y));
      screen.CopyFrom(wallpaper, x, y, Board, Board);
    }
}

// Every tile side, on every residue of each axis, with boards of one colour and of
// three to eight colours in turn.
TEST(LocateBoard, FindsBoardsOfEveryTileSide) {
  TScreen wallpaper(Board + 120, Board + 120);
  PaintPhoto(wallpaper, 11);
  TScreen screen = wallpaper;
  for (int side = SmallestTile; side <= LargestTile; ++side)
    for (int residue = 0; residue < CellPitch; ++residue) {
      const int x = 40 + residue, y = 40 + (residue * 7 + side) % CellPitch;
      const int kind = (residue + side) % 7;  // 0: one colour, else 2 + kind colours
      const auto colors =
          kind == 0 ? OneColor(Argb(tilegame::TileColors[static_cast<std::size_t>(residue % 8)]))
                    : DealtColors(2 + kind, static_cast<std::uint32_t>(side * 100 + residue));
      PaintBoard(screen, x, y, {side, Argb(tilegame::BackgroundColor), colors});
      ASSERT_EQ(LocateBoard(screen.View()), FoundAt(x, y)) << "side " << side;
      screen.CopyFrom(wallpaper, x, y, Board, Board);
    }
}

TEST(LocateBoard, FindsOneColorBoardsOfEveryPaletteColor) {
  TScreen wallpaper(Board + 100, Board + 100);
  PaintNoise(wallpaper, 3);
  for (const tilegame::TRgb& color : tilegame::TileColors)
    for (int side : {SmallestTile, tilegame::TileSide, LargestTile - 1, LargestTile}) {
      TScreen screen = wallpaper;
      PaintBoard(screen, 57, 38, {side, Argb(tilegame::BackgroundColor), OneColor(Argb(color))});
      EXPECT_EQ(LocateBoard(screen.View()), FoundAt(57, 38))
          << "side " << side << ", colour " << color.Red << ',' << color.Green << ',' << color.Blue;
    }
}

TEST(LocateBoard, TellsBoardsFromWhatElseIsOnADesktop) {
  for (const TDesktopCase& c : DesktopCases()) {
    TScreen screen(c.Width, c.Height);
    c.Paint(screen);
    EXPECT_EQ(LocateBoard(screen.View()), c.Expected) << c.Name;
  }
}

TEST(LocateBoard, ReadsRowsThatArePaddedPastTheWidth) {
  TScreen screen(700, 500, 37);
  PaintPhoto(screen, 30);
  PaintBoard(screen, 250, 61, DemoLook(30));
  EXPECT_EQ(LocateBoard(screen.View()), FoundAt(250, 61));
}

TEST(LocateBoard, IgnoresTheTopByteOfEachPixel) {
  TScreen screen(700, 500);
  PaintPhoto(screen, 31);
  PaintBoard(screen, 250, 61, DemoLook(31));
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x)
      screen.At(x, y) = (screen.At(x, y) & 0xFFFFFFu) | (static_cast<std::uint32_t>(x * y) << 24);
  EXPECT_EQ(LocateBoard(screen.View()), FoundAt(250, 61));
}

TEST(LocateBoard, SaysNoBoardForAnEmptyView) { EXPECT_EQ(LocateBoard(TPixelView{}), NoBoard); }

// Boards dealt anywhere on busy full-size desktops.
TEST(LocateBoard, FindsBoardsAnywhereOnBusyDesktops) {
  TRandom random(99);
  for (int i = 0; i < 12; ++i) {
    TScreen screen(1920, 1080);
    PaintDesktop(screen, static_cast<std::uint32_t>(i));
    const int x = random.Between(0, 1920 - Board), y = random.Between(0, 1080 - Board);
    const int side = random.Between(SmallestTile, LargestTile);
    PaintBoard(
        screen, x, y,
        {side, Argb(tilegame::BackgroundColor),
         DealtColors(random.Between(tilegame::MinColors, tilegame::MaxColors), random.Next())});
    EXPECT_EQ(LocateBoard(screen.View()), FoundAt(x, y)) << "side " << side;
  }
}

}  // namespace
}  // namespace tileplayer
