#include "kwin_raw_image.h"

#include <QImage>
#include <cstring>
#include <string>

#include "desktop_error.h"

namespace tileplayer {

bool CanReadImageFormat(std::uint32_t format) {
  // The indexed formats need a colour table, which no pipe carries.
  return format > QImage::Format_Indexed8 && format < QImage::NImageFormats;
}

std::int64_t RowBytes(std::uint32_t format, std::int64_t width) {
  const int bits = QImage::toPixelFormat(static_cast<QImage::Format>(format)).bitsPerPixel();
  return (width * bits + 7) / 8;
}

void PrepareRawImage(TRawImage& image) {
  if (image.ReadsDirectly()) {
    image.Converted.clear();
    return;
  }
  // Qt premultiplies as it converts: straight alpha, and 10, 16 and floating
  // point channels alike, come out as the colour over black in the low 24 bits.
  const QImage source(image.Bytes.data(), image.Width, image.Height, image.Stride,
                      static_cast<QImage::Format>(image.Format));
  const QImage converted = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (converted.isNull())
    throw TDesktopError("cannot convert KWin's screenshot from Qt image format " +
                        std::to_string(image.Format));
  image.Converted.resize(static_cast<std::size_t>(image.Width) * image.Height);
  for (int y = 0; y < image.Height; ++y)
    std::memcpy(image.Converted.data() + static_cast<std::size_t>(y) * image.Width,
                converted.constScanLine(y), static_cast<std::size_t>(image.Width) * 4);
}

}  // namespace tileplayer
