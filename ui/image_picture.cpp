/*
 * Converts single pixels between QRgb words and TColor; coordinates must lie inside the image.
 */
#include "image_picture.h"

#include "pixel_picture.h"

namespace tileplayer {

TColor TImagePicture::GetPixel(int x, int y) const {
  const auto* row = reinterpret_cast<const QRgb*>(FImage.constScanLine(y));
  return ColorFromArgb(row[x]);
}

void TImagePicture::SetPixel(int x, int y, TColor color) {
  // scanLine detaches shared pixel data first, so other copies stay unchanged.
  auto* row = reinterpret_cast<QRgb*>(FImage.scanLine(y));
  row[x] = ArgbFromColor(color);
}

}  // namespace tileplayer
