#include "server_grays.h"

#include <X11/Xlib.h>

#include <bit>

namespace tileplayer {

std::vector<std::uint32_t> ServerGrays(const TXDisplay& connection) {
  Display* display = connection.Handle();
  const int screen = connection.ScreenNumber();
  const Visual* visual = DefaultVisual(display, screen);
  const int red = std::popcount(visual->red_mask);
  if (red == std::popcount(visual->green_mask) && red == std::popcount(visual->blue_mask))
    return {};
  // A true-colour map hands out no cells: asking costs the server nothing to
  // keep, and nothing needs freeing.
  std::vector<std::uint32_t> grays;
  grays.reserve(256);
  for (unsigned short gray = 0; gray <= 255; ++gray) {
    XColor color{};
    color.red = color.green = color.blue = static_cast<unsigned short>(gray * 257);
    if (!XAllocColor(display, DefaultColormap(display, screen), &color)) {
      connection.ThrowIfFailed("XAllocColor");
      return {};
    }
    grays.push_back(static_cast<std::uint32_t>(color.pixel));
  }
  return grays;
}

}  // namespace tileplayer
