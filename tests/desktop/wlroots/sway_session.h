// The headless sway that tests/run-with-sway.sh starts, set up to order.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "board_types.h"

namespace tileplayer::test {

// The outputs every sway test starts from: HEADLESS-1 at (0, 0) and HEADLESS-2
// at (OutputWidth, 0), both OutputWidth x OutputHeight, upright, at scale 1.
inline constexpr int OutputWidth = 1280;
inline constexpr int OutputHeight = 720;

// Returns whether the process runs under the sway of run-with-sway.sh.
bool UnderSway();
// Runs `Command` through swaymsg. Throws std::runtime_error when sway refuses it.
void Swaymsg(const std::string& command);
// Brings both outputs back to where every test starts.
void ResetOutputs();

// A colour that differs from its neighbours' in both directions and repeats
// only every 256 pixels, so that a pixel read from one place too far or from
// a mirrored place shows.
constexpr std::uint32_t LayoutPattern(int x, int y) {
  return 0xFF000000u | (static_cast<std::uint32_t>(x & 0xFF) << 16) |
         (static_cast<std::uint32_t>(y & 0xFF) << 8) |
         static_cast<std::uint32_t>(((x >> 8) * 37 + (y >> 8) * 11 + 64) & 0xFF);
}

// Starts every test on the outputs of ResetOutputs, and leaves them so; skips
// when there is no sway.
class TSwayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace tileplayer::test
