// What a screen read back must show, for the tests of every backend whose
// screen a client of the tests' own paints.
#pragma once

#include <cstdint>
#include <functional>

#include "board_types.h"
#include "screen_source.h"

namespace tileplayer::test {

inline constexpr std::uint32_t Black = 0xFF000000u;

// Returns whether pixel (x, y) lies in `rect`.
constexpr bool Contains(const TRect& rect, int x, int y) {
  return x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
}

// Captures `area` through `screen` and compares every pixel, read one by one
// and copied whole, with `expected`; reports the first few mismatches, a copy
// that writes past its rows, and a pixel outside the capture that is not black.
void ExpectScreen(TScreenSource& screen, const TRect& area,
                  const std::function<std::uint32_t(int, int)>& expected);

}  // namespace tileplayer::test
