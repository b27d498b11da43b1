// Reading a picture file named on the command line.
#pragma once

#include <QImage>
#include <string>

namespace tileplayer {

// What became of one picture file.
struct TPictureFile {
  // The whole picture; null when the file could not be read.
  QImage Image;
  // Why the file could not be read, when Image is null.
  std::string Problem;
  // The decoder's first complaint about a picture it read all the same, or empty.
  std::string Complaint;
};

// Reads the picture in the file named by the bytes `name`, exactly as given,
// whatever their encoding. Refuses anything but a regular file before opening it
// for reading, so a fifo or a device cannot block. Decoders say nothing on the
// standard error stream meanwhile: what they have to say ends up in the result.
TPictureFile ReadPictureFile(const std::string& name);

// Converts `image` to QImage::Format_RGB32 in place, saying nothing on the
// standard error stream. Returns false, the image null, when memory runs out.
bool ConvertToRgb32(QImage& image);

}  // namespace tileplayer
