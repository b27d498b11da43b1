// The headless KWin that tests/run-with-kwin.sh starts, set up to order.
#pragma once

#include <gtest/gtest.h>

#include "board_types.h"

namespace tileplayer::test {

// The outputs every KWin test starts from: Virtual-0 at (0, 0) and Virtual-1
// at (OutputWidth, 0), both OutputWidth x OutputHeight, upright, at scale 1.
inline constexpr int OutputWidth = 1280;
inline constexpr int OutputHeight = 800;

// Returns whether the process runs under a KWin: org.kde.KWin on its session
// bus, and a Wayland display.
bool UnderKwin();
// Brings both outputs back to where every test starts.
void ResetOutputs();

// Starts every test on the outputs of ResetOutputs, and leaves them so; skips
// when there is no KWin.
class TKwinTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace tileplayer::test
