// A picture KWin's ScreenShot2 writes into a pipe: raw rows of one of Qt's
// image formats, read as the screen shows them.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace tileplayer {

// Qt's image format codes that KWin names in a screenshot's reply.
inline constexpr std::uint32_t ImageFormatRgb32 = 4;
inline constexpr std::uint32_t ImageFormatArgb32 = 5;
inline constexpr std::uint32_t ImageFormatArgb32Premultiplied = 6;

// One screenshot's pixels, kept from capture to capture so that its memory is
// reused.
struct TRawImage {
  std::uint32_t Format = 0;
  int Width = 0;
  int Height = 0;
  // Bytes from one row to the next.
  int Stride = 0;
  std::vector<std::uint8_t> Bytes;
  // The same pixels as 0xAARRGGBB words with premultiplied alpha, for formats
  // read through Qt; empty for formats read as they come.
  std::vector<std::uint32_t> Converted;

  // Returns whether KWin's pixels can be read as they come.
  bool ReadsDirectly() const {
    return Format == ImageFormatRgb32 || Format == ImageFormatArgb32Premultiplied;
  }
  // Returns pixel (x, y), which must lie on the image, as the screen shows it:
  // 0xFFRRGGBB, over black where KWin left it translucent, so that what lies
  // off every output reads black.
  std::uint32_t Pixel(int x, int y) const {
    std::uint32_t word;
    if (ReadsDirectly())
      std::memcpy(&word, Bytes.data() + static_cast<std::size_t>(y) * Stride + std::size_t{4} * x,
                  4);
    else
      word = Converted[static_cast<std::size_t>(y) * Width + x];
    // Premultiplied channels are already the colour over black.
    return 0xFF000000u | (word & 0x00FFFFFFu);
  }
};

// Returns whether `format`, a code of Qt's image formats, can be read: any
// format of Qt's but the invalid one.
bool CanReadImageFormat(std::uint32_t format);

// Returns the fewest bytes a row of `width` pixels of readable `format` takes.
std::int64_t RowBytes(std::uint32_t format, std::int64_t width);

// Makes `image`'s pixels readable by Pixel: nothing for the formats read as
// they come, a conversion of the whole through Qt for every other format.
// `image` must hold Height rows of Stride bytes, at least RowBytes each, in a
// readable format. Throws TDesktopError when Qt cannot convert it.
void PrepareRawImage(TRawImage& image);

}  // namespace tileplayer
