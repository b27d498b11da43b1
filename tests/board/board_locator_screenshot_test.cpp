// The locator on real screens: the demo game captured from an X server, cut down
// to keep the files small. How each was taken is in screenshots/README.md.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <ostream>
#include <string>

#include "board_locator.h"

namespace tileplayer {

void PrintTo(const TBoardLocation& location, std::ostream* out) {
  *out << (location.Status == TLocateStatus::Found  ? "board at "
           : location.Status == TLocateStatus::None ? "no board "
                                                    : "more than one board ")
       << location.X << ' ' << location.Y;
}

namespace {

struct TScreenshot {
  const char* File;
  TBoardLocation Expected;
};

constexpr TBoardLocation FoundAt(int x, int y) { return {TLocateStatus::Found, x, y}; }

const TScreenshot Screenshots[] = {
    {"desktop_black_wm.png", FoundAt(163, 97)},
    {"wallpaper_eight_colours_mid_game.png", FoundAt(201, 125)},
    {"no_window_manager_corner.png", FoundAt(0, 0)},
    {"covered_game_under_another.png", FoundAt(300, 190)},
    {"picture_of_partial_board_beside_game.png", FoundAt(445, 121)},
    {"sixteen_bit_screen.png", FoundAt(123, 77)},
    {"two_games.png", {TLocateStatus::Ambiguous, 0, 0}},
    {"game_over_screen.png", {TLocateStatus::None, 0, 0}},
};

TEST(LocateBoardOnScreenshots, FindsTheGameWhereItWasPlaced) {
  for (const TScreenshot& shot : Screenshots) {
    const QString path = QStringLiteral(LOCATOR_SCREENSHOTS) + '/' + shot.File;
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull()) << "cannot read " << path.toStdString();
    const TPixelView view{reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
                          image.height(), static_cast<int>(image.bytesPerLine() / 4)};
    EXPECT_EQ(LocateBoard(view), shot.Expected) << shot.File;
  }
}

}  // namespace
}  // namespace tileplayer
