// The screenshot formats KWin may answer with, read as the screen shows them:
// straight and premultiplied alpha, 8, 10 and 16 bits a channel, padded rows.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <vector>

#include "kwin_raw_image.h"

namespace tileplayer::test {
namespace {

struct TFormatCase {
  const char* Name;
  QImage::Format Format;
  // One pixel's bytes, in memory order.
  std::vector<std::uint8_t> Bytes;
  std::uint32_t Expected;
};

// Little-endian bytes of a 32-bit word.
std::vector<std::uint8_t> Word(std::uint32_t word) {
  return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
          static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
}

TEST(KwinRawImageTest, ReadsEachFormatAsTheScreenShowsIt) {
  const TFormatCase cases[] = {
      {"RGB32", QImage::Format_RGB32, Word(0xFF112233u), 0xFF112233u},
      {"RGB32 with a stray alpha", QImage::Format_RGB32, Word(0x00112233u), 0xFF112233u},
      // Half transparent red over black is dark red, not red.
      {"ARGB32 straight", QImage::Format_ARGB32, Word(0x80FF0000u), 0xFF800000u},
      {"ARGB32 premultiplied", QImage::Format_ARGB32_Premultiplied, Word(0x80800000u), 0xFF800000u},
      // What KWin leaves off every output.
      {"ARGB32 premultiplied, transparent", QImage::Format_ARGB32_Premultiplied, Word(0),
       0xFF000000u},
      {"RGBX8888", QImage::Format_RGBX8888, {0x11, 0x22, 0x33, 0xFF}, 0xFF112233u},
      {"RGBA8888 straight", QImage::Format_RGBA8888, {0xFF, 0x00, 0x00, 0x80}, 0xFF800000u},
      {"RGBA8888 premultiplied",
       QImage::Format_RGBA8888_Premultiplied,
       {0x80, 0x00, 0x00, 0x80},
       0xFF800000u},
      {"RGB888", QImage::Format_RGB888, {0x11, 0x22, 0x33}, 0xFF112233u},
      {"BGR888", QImage::Format_BGR888, {0x33, 0x22, 0x11}, 0xFF112233u},
      // Ten bits a channel: full red, half green, no blue, opaque.
      {"A2RGB30 premultiplied", QImage::Format_A2RGB30_Premultiplied,
       Word(0xC0000000u | (1023u << 20) | (512u << 10)), 0xFFFF8000u},
      {"RGB30", QImage::Format_RGB30, Word((1023u << 20) | (512u << 10)), 0xFFFF8000u},
      // Sixteen bits a channel, red then green, blue and alpha.
      {"RGBA64",
       QImage::Format_RGBA64,
       {0xFF, 0xFF, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF},
       0xFFFF8000u},
  };
  for (const TFormatCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRawImage image;
    image.Format = static_cast<std::uint32_t>(c.Format);
    ASSERT_TRUE(CanReadImageFormat(image.Format));
    image.Width = 2;
    image.Height = 2;
    // Rows padded beyond their pixels, so that a reader that ignores the stride
    // reads the padding.
    const std::int64_t rowBytes = RowBytes(image.Format, image.Width);
    ASSERT_EQ(rowBytes, static_cast<std::int64_t>(c.Bytes.size()) * 2);
    image.Stride = static_cast<int>(rowBytes) + 8;
    image.Bytes.assign(static_cast<std::size_t>(image.Stride) * image.Height, 0x5A);
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x)
        std::copy(c.Bytes.begin(), c.Bytes.end(),
                  image.Bytes.begin() + y * image.Stride + x * static_cast<int>(c.Bytes.size()));
    PrepareRawImage(image);
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x)
        EXPECT_EQ(image.Pixel(x, y), c.Expected) << std::hex << "pixel " << x << ", " << y;
  }
}

TEST(KwinRawImageTest, RefusesFormatsThatNeedAColourTable) {
  for (const QImage::Format format : {QImage::Format_Invalid, QImage::Format_Mono,
                                      QImage::Format_MonoLSB, QImage::Format_Indexed8})
    EXPECT_FALSE(CanReadImageFormat(static_cast<std::uint32_t>(format))) << format;
  EXPECT_FALSE(CanReadImageFormat(QImage::NImageFormats));
  EXPECT_FALSE(CanReadImageFormat(1000));
}

}  // namespace
}  // namespace tileplayer::test
