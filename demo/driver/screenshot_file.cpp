/*
 * Allocates a QImage, lets the caller's `copy` write straight into its memory, and saves the
 * result as a PNG.
 */
#include "screenshot_file.h"

#include <QImage>
#include <string>

#include "driver_error.h"

namespace tiledemo {

void SaveScreenshotFile(tileplayer::TPoint size,
                        const std::function<void(std::uint32_t* pixels, int stride)>& copy,
                        const std::filesystem::path& file) {
  // RGB32 holds 0xFFRRGGBB words.
  QImage image(size.X, size.Y, QImage::Format_RGB32);
  if (image.isNull())
    throw TDriverError("no memory for a " + std::to_string(size.X) + " x " +
                       std::to_string(size.Y) + " picture");
  // Qt gives the row length in bytes, `copy` wants 32-bit words: 2456 bytes make a stride of 614.
  copy(reinterpret_cast<std::uint32_t*>(image.bits()), static_cast<int>(image.bytesPerLine() / 4));
  if (!image.save(QString::fromStdString(file.string()), "PNG"))
    throw TDriverError("cannot write the screenshot " + file.string());
}

}  // namespace tiledemo
