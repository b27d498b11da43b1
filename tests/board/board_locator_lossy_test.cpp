// The locator on lossy pictures: the desktops of its table and boards of every
// tile side, each saved as a JPEG at quality 85 (Qt's writer subsamples the
// colour 4:2:0, the coarsest) and read back.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <vector>

#include "board_locator.h"
#include "desktop_cases.h"
#include "desktop_painter.h"

namespace tileplayer {
namespace {

using namespace testing;

// What `screen` reads back as once saved as a JPEG of `quality`.
QImage ThroughJpeg(const TScreen& screen, int quality) {
  const TPixelView view = screen.View();
  const QImage image(reinterpret_cast<const uchar*>(view.Pixels), view.Width, view.Height,
                     static_cast<qsizetype>(view.Stride) * 4, QImage::Format_RGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  return QImage::fromData(bytes, "jpeg").convertToFormat(QImage::Format_RGB32);
}

TBoardLocation Locate(const QImage& image) {
  return LocateBoard(
      TPixelView{reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
                 image.height(), static_cast<int>(image.bytesPerLine() / 4)},
      TPictureFidelity::Lossy);
}

class LocateLossyBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QImageWriter::supportedImageFormats().contains("jpeg")) GTEST_SKIP() << "no JPEG plugin";
  }
};

// Every desktop of the table, as a JPEG: each board where it is, to the pixel,
// and no board where there is none.
TEST_F(LocateLossyBoardTest, TellsBoardsFromWhatElseIsOnADesktop) {
  for (const TDesktopCase& c : DesktopCases()) {
    TScreen screen(c.Width, c.Height);
    c.Paint(screen);
    EXPECT_EQ(Locate(ThroughJpeg(screen, 85)), c.InJpeg.value_or(c.Expected)) << c.Name;
  }
}

// Every tile side set off by gaps a JPEG keeps (three pixels and more), and
// touching tiles, on residues of each axis, of one colour and several in turn.
// Touching tiles must differ in colour: a board of one colour with no gaps is
// one square, whose edges a JPEG leaves too ragged for its stack of rows.
TEST_F(LocateLossyBoardTest, FindsBoardsOfEveryTileSideToThePixel) {
  TScreen wallpaper(Board + 120, Board + 120);
  PaintPhoto(wallpaper, 41);
  TScreen screen = wallpaper;
  std::vector<int> sides;
  for (int side = SmallestTile; side <= CellPitch - 3; ++side) sides.push_back(side);
  sides.push_back(LargestTile);
  for (const int side : sides)
    for (int residue = 0; residue < CellPitch; residue += 2) {
      const int x = 40 + residue, y = 40 + (residue * 7 + side) % CellPitch;
      // 0: one colour, else 2 + kind colours
      const int kind = side == LargestTile ? 1 + residue % 6 : (residue + side) % 7;
      const auto colors =
          kind == 0 ? OneColor(Argb(tilegame::TileColors[static_cast<std::size_t>(residue % 8)]))
                    : DealtColors(2 + kind, static_cast<std::uint32_t>(side * 100 + residue));
      PaintBoard(screen, x, y, {side, Argb(tilegame::BackgroundColor), colors});
      EXPECT_EQ(Locate(ThroughJpeg(screen, 85)), FoundAt(x, y)) << "side " << side;
      screen.CopyFrom(wallpaper, x, y, Board, Board);
    }
}

}  // namespace
}  // namespace tileplayer
