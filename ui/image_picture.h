// The board reader's view of a Qt picture.
#pragma once

#include <QImage>

#include "picture.h"

namespace tileplayer {

// Reads and writes the pixels of a QImage in QImage::Format_RGB32.
class TImagePicture final : public TPicture {
 public:
  // `image` must be in Format_RGB32 and outlive this object.
  explicit TImagePicture(QImage& image) : FImage(image) {}
  TColor GetPixel(int x, int y) const override;
  void SetPixel(int x, int y, TColor color) override;

 private:
  QImage& FImage;
};

}  // namespace tileplayer
