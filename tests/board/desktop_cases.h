// The desktops the board locator is judged on, each painted to order with what
// the locator must say about it.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "board_geometry.h"
#include "board_locator.h"
#include "desktop_painter.h"
#include "palette.h"

namespace tileplayer {

// GoogleTest finds this printer by argument-dependent lookup, so it stays in the namespace of
// TBoardLocation, not in testing below. With it a failed EXPECT_EQ shows readable text instead of
// raw bytes.
inline void PrintTo(const TBoardLocation& location, std::ostream* out) {
  switch (location.Status) {
    case TLocateStatus::Found:
      *out << "board at " << location.X << ' ' << location.Y;
      // The scale is shown only when it is not exactly 1: FoundAt(5, 6) prints "board at 5 6",
      // while FoundAt(5, 6, 1.5) adds " drawn at 1.5".
      if (location.Scale != 1) *out << " drawn at " << location.Scale;
      return;
    case TLocateStatus::None:
      *out << "no board";
      return;
    case TLocateStatus::Ambiguous:
      *out << "more than one board";
      return;
  }
}

namespace testing {

// The position is the corner of the board's whole background square, as passed to PaintBoard, not
// that of the first tile. It may be negative when the square starts off the screen.
inline TBoardLocation FoundAt(int x, int y, double scale = 1) {
  return {TLocateStatus::Found, x, y, scale};
}
inline const TBoardLocation NoBoard{TLocateStatus::None, 0, 0};
inline const TBoardLocation SeveralBoards{TLocateStatus::Ambiguous, 0, 0};

inline constexpr int Board = CaptureSize;
// Orange and Blue are entries 0 and 2 of the palette, so DealtColors deals both once it is given
// three colours or more. Gray comes from outside that palette and is never dealt.
inline const std::uint32_t Orange = Argb(tilegame::TileColors[0]);
inline const std::uint32_t Blue = Argb(tilegame::TileColors[2]);
inline const std::uint32_t Gray = Argb(tilegame::GameOverGray);

// The same seed and count give the same tiles on every run. DealtColors indexes the palette with 0
// to colors - 1, so the count must be at least 1 and no more than the palette holds.
inline TBoardLook DemoLook(std::uint32_t seed, int colors = 5) {
  return {tilegame::TileSide, Argb(tilegame::BackgroundColor), DealtColors(colors, seed)};
}

// Tiles of the largest side leave no background between them, so neighbours of one colour merge
// into a single longer run.
inline TBoardLook Touching(std::function<std::uint32_t(int, int)> color) {
  return {LargestTile, Argb(tilegame::BackgroundColor), std::move(color)};
}

// A screen, how it is painted, and what the locator must say about it.
struct TDesktopCase {
  const char* Name;
  int Width;
  int Height;
  // Gets a fresh, all-black screen of Width by Height. Later strokes cover earlier ones, so the
  // order of the calls inside is part of the case.
  std::function<void(TScreen&)> Paint;
  TBoardLocation Expected;
  // What it must say of the same screen saved as a JPEG, where that differs.
  std::optional<TBoardLocation> InJpeg = std::nullopt;
};

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Every painter works from fixed seeds, which makes each screen the same on every run.
inline const std::vector<TDesktopCase>& DesktopCases() {
  static const std::vector<TDesktopCase> cases = {
      {"busy desktop, board in the open", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 1);
         PaintBoard(s, 611, 203, DemoLook(1));
       },
       FoundAt(611, 203)},
      {"board under a title bar that touches its touching tiles", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 2);
         // The default title bar is 24 pixels high and fills rows 176 to 199, so the board painted
         // at 200 hides the window's body and meets the bar with no gap.
         PaintWindow(s, 300, 176, Board, Board + 24, Argb(60, 90, 200), 5);
         PaintBoard(s, 300, 200, Touching(DealtColors(6, 2)));
       },
       FoundAt(300, 200),
       // The title bar's blue is within a JPEG's errors of the blue tiles it
       // touches: there the tiles are not set off from it.
       NoBoard},
      {"title bar of the colour of the tiles it touches", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 3);
         // With the bar in the tiles' own colour, each column of the top row runs on upwards for
         // 24 more pixels and the tiles have no visible top edge.
         PaintWindow(s, 300, 176, Board, Board + 24, Orange, 5);
         PaintBoard(s, 300, 200, Touching(OneColor(Orange)));
       },
       NoBoard},
      {"window of the colour of the tiles it touches at the side", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 4);
         // The board must be painted before the fill below, which reads its colour from the tile
         // in the first column, second row.
         PaintBoard(s, 500, 200, Touching(DealtColors(3, 4)));
         // Three whole tiles' worth, so the rows of the window and the tile make one
         // run as long as four touching tiles.
         s.Fill(500 - 3 * CellPitch, 200 + CellPitch, 3 * CellPitch, CellPitch,
                s.At(500, 200 + CellPitch));
       },
       NoBoard},
      {"window of the colour of the tile it touches below", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 4);
         PaintBoard(s, 500, 200, Touching(DealtColors(3, 5)));
         // `below` is the first pixel row under the touching tiles, so `below - 1` picks up the
         // colour of the bottom tile in the fourth column.
         const int column = 500 + 3 * CellPitch, below = 200 + GridSize * CellPitch;
         s.Fill(column, below, CellPitch, 2 * CellPitch, s.At(column, below - 1));
       },
       NoBoard},
      {"second board cut by the screen's right edge", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 5);
         PaintBoard(s, 120, 300, DemoLook(5));
         // Only 250 of the board's 400 pixel columns fit on the screen; Fill drops the rest. A cut
         // board must not make the whole one ambiguous.
         PaintBoard(s, 1280 - 250, 100, DemoLook(6));
       },
       FoundAt(120, 300)},
      {"second board with one tile under a window", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 6);
         PaintBoard(s, 120, 300, DemoLook(7));
         PaintBoard(s, 700, 150, DemoLook(8));
         // The window starts at (1050, 500) and the board ends at (1099, 549), so just a 50 by 50
         // corner is covered.
         PaintWindow(s, 1050, 500, 200, 120, Argb(20, 20, 20), 9);
       },
       FoundAt(120, 300)},
      {"two whole boards", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 7);
         PaintBoard(s, 120, 300, DemoLook(9));
         PaintBoard(s, 700, 150, DemoLook(10));
       },
       SeveralBoards},
      {"eleven columns of tiles", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 8);
         PaintBoard(s, 200, 200, DemoLook(11));
         // This board overpaints all but the first column of the one before. Ten columns can then
         // be counted from x = 200 or from one pitch further right, and neither is the better
         // answer.
         PaintBoard(s, 200 + CellPitch, 200, DemoLook(12));
       },
       SeveralBoards},
      {"wallpaper of squares of one pitch in two colours", 1280, 800,
       [](TScreen& s) {
         // Any ten by ten block of squares looks like a board here, and moving it by one square
         // gives another.
         for (int y = 0; y < s.Height(); ++y)
           for (int x = 0; x < s.Width(); ++x)
             s.At(x, y) = (x / CellPitch + y / CellPitch) % 2 ? Orange : Blue;
       },
       SeveralBoards},
      {"nine rows of square icons on the pitch beside a board", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 9);
         // One row short of a board. The colours vary by row and column but stay within a byte:
         // green reaches 200 and blue 210.
         for (int row = 0; row < GridSize - 1; ++row)
           for (int column = 0; column < GridSize; ++column)
             s.Fill(20 + column * CellPitch, 30 + row * CellPitch, 32, 32,
                    Argb(200, 40 + row * 20, 30 + column * 20));
         PaintBoard(s, 650, 300, DemoLook(13));
       },
       FoundAt(650, 300)},
      {"game-over board", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 10);
         s.Fill(400, 200, Board, Board, Gray);
         // The bar stands for the text: 80 pixels in from either side and centred on the middle of
         // the fourth row.
         s.Fill(480, 190 + CellCenter(4), 240, 20, Argb(tilegame::GameOverText));
       },
       NoBoard},
      {"board of grey tiles", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 11);
         // The tiles have the demo's size and places, so colour alone has to rule this board out.
         PaintBoard(s, 400, 200, {tilegame::TileSide, Argb(32, 32, 36), OneColor(Gray)});
       },
       NoBoard},
      {"game-over board beside a board in play", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 12);
         s.Fill(30, 30, Board, Board, Gray);
         PaintBoard(s, 600, 300, DemoLook(14));
       },
       FoundAt(600, 300)},
      {"board with one grey tile", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 13);
         PaintBoard(s, 400, 200, DemoLook(15));
         // CellCenter counts from 1, and 15 pixels either side of a centre make 31, so this covers
         // the third tile of the eighth row.
         s.Fill(400 + CellCenter(3) - 15, 200 + CellCenter(8) - 15, 31, 31, Gray);
       },
       NoBoard},
      {"board with one red tile, whose hue value is 0", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 14);
         PaintBoard(s, 400, 200, DemoLook(16));
         s.Fill(400 + CellCenter(10) - 15, 200 + CellCenter(1) - 15, 31, 31, Argb(255, 0, 0));
       },
       NoBoard},
      {"board with a tooltip over one tile", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 15);
         PaintBoard(s, 400, 200, DemoLook(17));
         // The title height equals the window's height, leaving no body and no dashes: the tooltip
         // is a plain pale rectangle.
         PaintWindow(s, 400 + 300, 200 + 360, 160, 20, Argb(255, 255, 220), 1, 20);
       },
       NoBoard},
      {"tiles two pixels taller down their middle", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 16);
         PaintBoard(s, 400, 200, DemoLook(18));
         for (int row = 0; row < GridSize; ++row)
           for (int column = 0; column < GridSize; ++column) {
             const int x = 400 + CellCenter(column + 1), y = 200 + CellCenter(row + 1);
             // A 31-pixel tile reaches 15 pixels from its centre, so these two pixels lie just
             // outside it. The middle column becomes 33 tall while the others stay 31.
             s.At(x, y - 16) = s.At(x, y + 16) = s.At(x, y);
           }
       },
       NoBoard},
      {"tiles one pixel off the pitch", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 17);
         // The steps below are a literal 40 instead of CellPitch; an error of one pixel a step
         // grows to nine by the tenth tile.
         s.Fill(400, 200, 410, 410, Argb(tilegame::BackgroundColor));
         for (int row = 0; row < GridSize; ++row)
           for (int column = 0; column < GridSize; ++column)
             s.Fill(404 + column * 40, 204 + row * 40, 31, 31, Orange);
       },
       NoBoard},
      {"board on its own background colour", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 18);
         // The surrounding area hides the edge of the board's square, so its corner can be worked
         // out only from the tiles.
         s.Fill(300, 100, 700, 600, Argb(tilegame::BackgroundColor));
         PaintBoard(s, 444, 222, DemoLook(19, 8));
       },
       FoundAt(444, 222)},
      // The square of a board near the screen's edge may reach past it, as long
      // as every tile is on the screen.
      {"board a few pixels past the screen's edge", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 19);
         PaintBoard(s, 1280 - 396, 300, DemoLook(20));
       },
       FoundAt(1280 - 396, 300)},
      {"board with its tiles touching the screen's right edge", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 19);
         // Puts the right edge of the last tiles on pixel column 1279, the last on the screen,
         // with no background beyond it.
         PaintBoard(s, 1280 - CellCenter(GridSize) - tilegame::TileSide / 2 - 1, 300, DemoLook(20));
       },
       FoundAt(1280 - CellCenter(GridSize) - tilegame::TileSide / 2 - 1, 300)},
      {"board past the left and bottom edges", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 29);
         // Three pixel columns are lost on the left and ten rows at the bottom, and the expected X
         // is negative.
         PaintBoard(s, -3, 800 - 390, DemoLook(29));
       },
       FoundAt(-3, 800 - 390)},
      {"board whose last column is cut by the screen's edge", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 30);
         // The centre of the last column falls on x = 1278, so its tiles show just one pixel to
         // the right of their centres.
         PaintBoard(s, 1280 - CellCenter(GridSize) - 2, 300, DemoLook(30));
       },
       NoBoard},
      {"board whose bottom row is cut by the screen's edge", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 31);
         // The bottom row's centres lie on y = 790, so the screen ends before the tiles do.
         PaintBoard(s, 500, 800 - CellCenter(GridSize) - 10, DemoLook(31));
       },
       NoBoard},
      {"touching tiles in the screen's top-left corner", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 20);
         // No pixels exist above or to the left of these tiles, so the screen's own edge has to
         // count as their boundary.
         PaintBoard(s, 0, 0, Touching(DealtColors(4, 20)));
       },
       FoundAt(0, 0)},
      {"board in the screen's bottom-right corner", 1280, 800,
       [](TScreen& s) {
         PaintDesktop(s, 21);
         PaintBoard(s, 1280 - Board, 800 - Board, DemoLook(21));
       },
       FoundAt(1280 - Board, 800 - Board)},
      {"noise wallpaper", 1280, 800,
       [](TScreen& s) {
         PaintNoise(s, 22);
         PaintBoard(s, 77, 333, DemoLook(22));
       },
       FoundAt(77, 333)},
      {"wallpaper of stripes as wide as tiles", 1280, 800,
       [](TScreen& s) {
         PaintStripes(s, tilegame::TileSide);
         PaintBoard(s, 500, 100, DemoLook(23));
       },
       FoundAt(500, 100)},
      {"wallpaper of stripes one pitch wide", 1280, 800,
       [](TScreen& s) {
         // The stripes match the pitch across but run the full height of the screen, so they have
         // no tile-like ends.
         PaintStripes(s, CellPitch);
         PaintBoard(s, 501, 101, DemoLook(24));
       },
       FoundAt(501, 101)},
      {"empty desktop", 1280, 800, [](TScreen& s) { PaintDesktop(s, 25); }, NoBoard},
      {"picture of the board alone", Board, Board,
       [](TScreen& s) { PaintBoard(s, 0, 0, DemoLook(26)); }, FoundAt(0, 0)},
      {"picture narrower than a board", Board - 1, 800,
       [](TScreen& s) { PaintBoard(s, 0, 0, DemoLook(27)); }, NoBoard},
      {"two monitors side by side", 3840, 1080,
       [](TScreen& s) {
         PaintDesktop(s, 28);
         // The board spans x = 1720 to 2119, half on each side of the line between the two
         // monitors.
         PaintBoard(s, 1920 - 200, 500, DemoLook(28));
       },
       FoundAt(1920 - 200, 500)},
  };
  return cases;
}

}  // namespace testing
}  // namespace tileplayer
