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

// Starts every test on the outputs of ResetOutputs, and leaves them so; skips
// when there is no sway.
class TSwayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace tileplayer::test
