/*
 * Copies the demo's packed RGB pixels row by row into a QImage and has Qt encode that as a PNG; a
 * failed allocation and a failed write both end in a TDriverError.
 */
#include "png_file.h"

#include <QImage>
#include <QString>

#include "driver_error.h"

namespace tiledemo {

void SavePng(const TRgbImage& picture, const std::filesystem::path& file) {
  QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
  if (image.isNull())
    throw TDriverError("no memory for a " + std::to_string(picture.Width) + " x " +
                       std::to_string(picture.Height) + " picture");
  for (int row = 0; row < picture.Height; ++row) {
    auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(row));
    const std::size_t start =
        static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.Width);
    // The pixels carry no alpha, so the top byte is set to 0xFF: 0x102030 is stored as 0xFF102030.
    for (int column = 0; column < picture.Width; ++column)
      line[column] = 0xFF000000U | picture.Pixels[start + static_cast<std::size_t>(column)];
  }
  if (!image.save(QString::fromStdString(file.string()), "PNG"))
    throw TDriverError("cannot write the screenshot " + file.string());
}

}  // namespace tiledemo
