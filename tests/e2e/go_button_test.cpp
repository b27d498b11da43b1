// The Go button found in a picture of the screen, where a desktop does not
// tell where windows lie: by the white inside of the player's log.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "form_layout.h"
#include "go_button.h"

namespace tiledemo {
namespace {

using tileplayer::TPoint;

constexpr int Width = 1280;
constexpr int Height = 800;
constexpr std::uint32_t White = 0xFFFFFFFFu;
constexpr std::uint32_t Gray = 0xFFEFEFEFu;

struct TScreen {
  std::vector<std::uint32_t> Pixels = std::vector<std::uint32_t>(Width * Height, 0xFF203040u);

  void Fill(int left, int top, int width, int height, std::uint32_t color) {
    for (int y = std::max(top, 0); y < std::min(top + height, Height); ++y)
      for (int x = std::max(left, 0); x < std::min(left + width, Width); ++x)
        Pixels[static_cast<std::size_t>(y) * Width + x] = color;
  }
  // The player's window with its inside's top-left at `origin`: a grey face,
  // the log's white inside within a one-pixel frame, left of its scroll bar.
  void DrawPlayer(TPoint origin) {
    const auto& log = tileplayer::Memo1Layout;
    Fill(origin.X, origin.Y, tileplayer::Form1Layout.Width, tileplayer::Form1Layout.Height, Gray);
    Fill(origin.X + log.Left + 1, origin.Y + log.Top + 1, log.Width - 2 - 16, log.Height - 2,
         White);
  }
  std::optional<TPoint> Find() const { return FindGoButton(Pixels.data(), Width, Height, Width); }
};

TPoint GoAt(TPoint origin) {
  const auto& go = tileplayer::Button1Layout;
  return {origin.X + go.Left + go.Width / 2, origin.Y + go.Top + go.Height / 2};
}

TEST(GoButtonFinder, FindsTheButtonByTheLogWhereverTheWindowLies) {
  // The last one leaves the log's inside at the screen's top edge.
  for (const TPoint origin : {TPoint{30, 40}, TPoint{600, 300}, TPoint{0, -48}}) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>{origin.X, origin.Y}));
    TScreen screen;
    // The game's board beside it shows white too, in tiles too small to be a log.
    for (int tile = 0; tile < 10; ++tile) screen.Fill(900 + tile * 39, 100, 34, 34, White);
    screen.DrawPlayer(origin);
    EXPECT_EQ(screen.Find(), GoAt(origin));
  }
}

TEST(GoButtonFinder, FindsNothingWithoutALog) {
  TScreen screen;
  EXPECT_EQ(screen.Find(), std::nullopt);
  // White as wide as a log but not as tall, as a title bar or a menu.
  screen.Fill(100, 100, 600, 250, White);
  EXPECT_EQ(screen.Find(), std::nullopt);
}

}  // namespace
}  // namespace tiledemo
