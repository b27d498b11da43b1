/*
 * Centres the player's window on the screen, after refusing a screen that leaves less than Margin
 * on any side.
 */
#include "stage_layout.h"

#include <algorithm>
#include <string>

#include "driver_error.h"

namespace tiledemo {

namespace {

// Enough for a title bar and a frame's edges.
constexpr int Margin = 40;

}  // namespace

TScreenPoint BoardSpot(int width, int height) {
  if (width < PlayerClientWidth + 2 * Margin || height < PlayerClientHeight + 2 * Margin)
    throw TDriverError("the screen is " + std::to_string(width) + " x " + std::to_string(height) +
                       "; the demo needs at least " +
                       std::to_string(PlayerClientWidth + 2 * Margin) + " x " +
                       std::to_string(PlayerClientHeight + 2 * Margin));
  // A 1024 x 768 screen gives (1024 - 614) / 2 = 205 and (768 - 414) / 2 = 177.
  return {(width - PlayerClientWidth) / 2, std::max(Margin, (height - PlayerClientHeight) / 2)};
}

}  // namespace tiledemo
