#include "go_button.h"

#include "form_layout.h"

namespace tiledemo {

namespace {

// The white inside of the player's log: narrower and shorter than the log by
// its frame and scroll bar, wider and taller than anything else white that
// the game or the desktop shows.
constexpr int LeastLogWidth = 150;
constexpr int LeastLogHeight = 300;
// The log's frame, between the layout's edge and the white inside.
constexpr int LogFrame = 1;
constexpr std::uint32_t White = 0xFFFFFFFFu;

}  // namespace

tileplayer::TPoint GoButtonCenter(tileplayer::TPoint origin) {
  return {origin.X + tileplayer::Button1Layout.Left + tileplayer::Button1Layout.Width / 2,
          origin.Y + tileplayer::Button1Layout.Top + tileplayer::Button1Layout.Height / 2};
}

std::optional<tileplayer::TPoint> FindGoButton(const std::uint32_t* pixels, int width, int height,
                                               int stride) {
  const auto white = [&](int x, int y) {
    return pixels[static_cast<long>(y) * stride + x] == White;
  };
  for (int y = 0; y + LeastLogHeight <= height; ++y)
    for (int x = 0; x + LeastLogWidth <= width;) {
      int run = 0;
      while (x + run < width && white(x + run, y)) ++run;
      // The inside's top-left: no white above it nor left of it, and white
      // down both its sides.
      bool found = run >= LeastLogWidth && (y == 0 || !white(x, y - 1));
      for (int down = 1; found && down < LeastLogHeight; ++down)
        found = white(x, y + down) && white(x + LeastLogWidth - 1, y + down);
      if (found) {
        return GoButtonCenter({x - LogFrame - tileplayer::Memo1Layout.Left,
                               y - LogFrame - tileplayer::Memo1Layout.Top});
      }
      x += run + 1;
    }
  return std::nullopt;
}

}  // namespace tiledemo
