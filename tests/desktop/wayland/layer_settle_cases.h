// The settled capture's cases on a Wayland compositor, painted through the
// tests' own client.
#pragma once

#include <string>

#include "screen_source.h"
#include "settle_cases.h"
#include "test_client.h"

namespace tileplayer::test {

// Plays ExpectSettledCaptures on `Screen` for a pass's square at (37, 53) of
// output `OutputName`, which lies at the layout's origin: one layer surface
// holds the square on its left and, on its right, the part that changes
// elsewhere.
inline void ExpectSettledCapturesOnLayer(TScreenSource& screen, const std::string& outputName) {
  const TRect surface{37, 53, 37 + 2 * CaptureSize, 53 + CaptureSize};
  const TRect square{37, 53, 37 + CaptureSize, 53 + CaptureSize};
  int squarePicture = 0;
  int elsewherePicture = 1;
  const auto pattern = [&](int x, int) {
    return testing::SettlePictureColor(x < square.Right ? squarePicture : elsewherePicture);
  };
  TTestClient client;
  const int shown = client.ShowLayer(outputName, 0, 0, surface, 1, pattern);
  testing::ExpectSettledCaptures(
      screen, square,
      [&](int picture) {
        squarePicture = picture;
        client.Repaint(shown, pattern);
      },
      [&](int picture) {
        elsewherePicture = picture;
        client.Repaint(shown, pattern);
      });
}

}  // namespace tileplayer::test
