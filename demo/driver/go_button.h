// Where the player's Go button lies: by its window's place where the desktop
// tells it, else in a picture of the whole screen.
#pragma once

#include <cstdint>
#include <optional>

#include "mouse.h"

namespace tiledemo {

// Returns the centre of the Go button of the player's window whose inside's
// top-left lies at `origin`, by the window's stored layout.
tileplayer::TPoint GoButtonCenter(tileplayer::TPoint origin);

// Returns the centre of the Go button of the player's window in the
// `width` x `height` picture at `pixels` (0xFFRRGGBB words, rows `stride`
// words apart), or nothing while no such window shows. The window is known by
// the white inside of its log, the widest and tallest white the screen shows,
// and the button is placed from it by the window's stored layout.
std::optional<tileplayer::TPoint> FindGoButton(const std::uint32_t* pixels, int width, int height,
                                               int stride);

}  // namespace tiledemo
