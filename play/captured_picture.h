// The picture a pass reads the board from: the screen's last capture, with
// the pixels the pass paints on it.
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"
#include "screen_source.h"

namespace tileplayer {

// A pixel painted on a picture, at (X, Y) from its top-left.
struct TPaintedPixel {
  int X = 0;
  int Y = 0;
  TColor Color = 0;
  bool operator==(const TPaintedPixel&) const = default;
};

// The screen's last capture as a picture: each pixel read is converted when it
// is read, and the pixels painted are kept aside, over the capture, until the
// whole is copied out. Copies share the screen and keep their own paint.
// A capture of a board drawn at a scale other than 1 is seen as the board's own
// CaptureSize x CaptureSize pixels: pixel (x, y) is the capture's pixel
// (ScaledPixel(x), ScaledPixel(y)), so that the cell centres read are the
// scaled ones and the picture shows the board at the size of the picture area.
class TCapturedPicture final : public TPicture {
 public:
  // Reads the last capture of `screen`, which must outlive this picture and
  // every copy of it, taken of a board drawn at `scale`.
  explicit TCapturedPicture(const TScreenSource& screen, double scale = 1)
      : FScreen(&screen), FScale(scale) {}

  TColor GetPixel(int x, int y) const override;
  void SetPixel(int x, int y, TColor color) override;

  // Forgets every painted pixel: the picture is the capture alone again.
  void ClearPaint() { FPainted.clear(); }
  // Returns the pixels painted since the last ClearPaint, the first painted first.
  const std::vector<TPaintedPixel>& Painted() const { return FPainted; }
  // Copies the capture, the painted pixels over it, into `destination`, row
  // after row, `stride` pixels per row, each as 0xFFRRGGBB. Throws
  // TDesktopError when `stride` is narrower than the capture.
  void CopyTo(std::uint32_t* destination, int stride) const;

 private:
  const TScreenSource* FScreen;
  double FScale;
  std::vector<TPaintedPixel> FPainted;
};

}  // namespace tileplayer
