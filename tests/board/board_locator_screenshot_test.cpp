// The locator on real screens: the demo game captured from an X server, cut down
// to keep the files small. How each was taken is in screenshots/README.md.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>
#include <string>

#include "board_locator.h"
#include "desktop_cases.h"

namespace tileplayer {

namespace {

struct TScreenshot {
  const char* File;
  TBoardLocation Expected;
};

using testing::FoundAt;
using testing::NoBoard;
using testing::SeveralBoards;

const TScreenshot Screenshots[] = {
    {"desktop_black_wm.png", FoundAt(163, 97)},
    {"wallpaper_eight_colours_mid_game.png", FoundAt(201, 125)},
    {"no_window_manager_corner.png", FoundAt(0, 0)},
    {"covered_game_under_another.png", FoundAt(300, 190)},
    {"picture_of_partial_board_beside_game.png", FoundAt(445, 121)},
    {"sixteen_bit_screen.png", FoundAt(123, 77)},
    {"two_games.png", SeveralBoards},
    {"game_over_screen.png", NoBoard},
};

QString ScreenshotPath(const char* file) {
  return QStringLiteral(LOCATOR_SCREENSHOTS) + '/' + QString::fromLatin1(file);
}

TBoardLocation LocateIn(const QString& path, TPictureFidelity fidelity = TPictureFidelity::Exact) {
  const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
  EXPECT_FALSE(image.isNull()) << "cannot read " << path.toStdString();
  if (image.isNull()) return {};
  return LocateBoard(
      TPixelView{reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
                 image.height(), static_cast<int>(image.bytesPerLine() / 4)},
      fidelity);
}

TEST(LocateBoardOnScreenshots, FindsTheGameWhereItWasPlaced) {
  for (const TScreenshot& shot : Screenshots)
    EXPECT_EQ(LocateIn(ScreenshotPath(shot.File)), shot.Expected) << shot.File;
}

// A JPEG as users' tools make one of a screenshot: ImageMagick's convert at
// the lowest quality the locator allows for, with each subsampling of the
// colour, at its usual higher qualities, and in CMYK.
struct TJpegKind {
  const char* Name;
  QStringList Options;
};

const TJpegKind JpegKinds[] = {
    {"quality 85, 4:2:0", {"-quality", "85", "-sampling-factor", "4:2:0"}},
    {"quality 85, 4:2:2", {"-quality", "85", "-sampling-factor", "4:2:2"}},
    {"quality 85, 4:4:4, progressive",
     {"-quality", "85", "-sampling-factor", "4:4:4", "-interlace", "Plane"}},
    {"quality 92", {"-quality", "92"}},
    {"quality 100, 4:4:4", {"-quality", "100", "-sampling-factor", "4:4:4"}},
    {"CMYK, quality 85", {"-colorspace", "CMYK", "-quality", "85"}},
};

// The colours of a JPEG stray from the screen's, most at the tiles' edges; the
// board is found all the same, to the pixel, and nothing else is taken for one.
TEST(LocateBoardOnScreenshots, FindsTheGameInJpegsOfThem) {
  // The Windows build of this test has no application object, so Qt looks for
  // its image plugins only where Qt was installed, not beside the program;
  // nor could it start ImageMagick there.
  if (!QImageReader::supportedImageFormats().contains("jpeg")) GTEST_SKIP() << "no JPEG plugin";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const TScreenshot& shot : Screenshots)
    for (const TJpegKind& kind : JpegKinds) {
      const QString jpeg = folder.filePath(QStringLiteral("shot.jpg"));
      const int status =
          QProcess::execute(QStringLiteral("convert"), QStringList{ScreenshotPath(shot.File)} +
                                                           kind.Options + QStringList{jpeg});
      ASSERT_EQ(status, 0) << "convert cannot make " << kind.Name << " of " << shot.File;
      EXPECT_EQ(LocateIn(jpeg, TPictureFidelity::Lossy), shot.Expected)
          << shot.File << " as a JPEG of " << kind.Name;
    }
}

}  // namespace
}  // namespace tileplayer
