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
  // Whether the file's format may stray from the colours it was given (JPEG
  // and its kin), so that tiles are no longer of one colour.
  bool Lossy = false;
};

// The most memory, in MiB, a picture file may decode to: a whole 7680 x 4320
// screen saved with 16 bits a channel (253 MiB) and no more, so that a file
// claiming a vast size is refused before memory runs out.
inline constexpr int PictureMemoryLimitMb = 256;

// Reads the picture in the file named by the bytes `name`, exactly as given,
// whatever their encoding, refusing one that needs more than
// PictureMemoryLimitMb. Refuses anything but a regular file before opening it
// for reading, so a fifo or a device cannot block. Decoders say nothing on the
// standard error stream meanwhile: what they have to say ends up in the result.
TPictureFile ReadPictureFile(const std::string& name);

// Converts `image` to QImage::Format_RGB32 in place, saying nothing on the
// standard error stream. Returns false, the image null, when memory runs out.
bool ConvertToRgb32(QImage& image);

}  // namespace tileplayer
