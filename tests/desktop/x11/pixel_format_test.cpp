// The conversion of every pixel layout a true-colour X server can hand back,
// on bytes written out by hand, without a server.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "desktop_error.h"
#include "pixel_format.h"

namespace tileplayer {
namespace {

constexpr auto Lsb = TByteOrder::LeastSignificantFirst;
constexpr auto Msb = TByteOrder::MostSignificantFirst;

struct TLayoutCase {
  const char* Name;
  int BitsPerPixel;
  TByteOrder Order;
  std::uint32_t Red, Green, Blue;
  std::vector<std::uint8_t> Bytes;
  std::vector<std::uint32_t> Expected;
};

TEST(PixelFormatTest, ConvertsEachLayoutToOpaqueRgbWithFullScaleAt255) {
  const TLayoutCase cases[] = {
      // The common 24-bit screen; the unused top byte must not leak through.
      {"xrgb32",
       32,
       Lsb,
       0xFF0000,
       0xFF00,
       0xFF,
       {0x56, 0x34, 0x12, 0xAB, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x7F},
       {0xFF123456, 0xFFFFFFFF, 0xFF000000}},
      {"xrgb32 big-endian",
       32,
       Msb,
       0xFF0000,
       0xFF00,
       0xFF,
       {0x00, 0x12, 0x34, 0x56},
       {0xFF123456}},
      {"xbgr32", 32, Lsb, 0xFF, 0xFF00, 0xFF0000, {0x12, 0x34, 0x56, 0x00}, {0xFF123456}},
      // Depth 30: ten bits a channel; 512 of 1023 is nearest to 128 of 255.
      {"rgb30",
       32,
       Lsb,
       0x3FF00000,
       0xFFC00,
       0x3FF,
       {0x00, 0x00, 0xF0, 0x3F, 0xFF, 0xFF, 0xFF, 0x3F, 0x00, 0x00, 0x00, 0x20},
       {0xFFFF0000, 0xFFFFFFFF, 0xFF800000}},
      {"packed rgb24",
       24,
       Lsb,
       0xFF0000,
       0xFF00,
       0xFF,
       {0x56, 0x34, 0x12, 0x01, 0x02, 0x03},
       {0xFF123456, 0xFF030201}},
      {"packed rgb24 big-endian",
       24,
       Msb,
       0xFF0000,
       0xFF00,
       0xFF,
       {0x12, 0x34, 0x56},
       {0xFF123456}},
      // Depth 16: 5-6-5 bits. Red 16 of 31 is nearest to 132, green 1 of 63 to 4.
      {"rgb565",
       16,
       Lsb,
       0xF800,
       0x07E0,
       0x001F,
       {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x20, 0x80},
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF840400}},
      {"rgb565 big-endian",
       16,
       Msb,
       0xF800,
       0x07E0,
       0x001F,
       {0xF8, 0x00, 0x00, 0x1F},
       {0xFFFF0000, 0xFF0000FF}},
      // Depth 15: the top bit is unused and must be ignored.
      {"rgb555",
       16,
       Lsb,
       0x7C00,
       0x03E0,
       0x001F,
       {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x7C},
       {0xFFFFFFFF, 0xFF000000, 0xFFFF0000}},
      // 3-3-2 bits: blue 1 of 3 is 85 of 255.
      {"rgb332",
       8,
       Lsb,
       0xE0,
       0x1C,
       0x03,
       {0xE0, 0x1C, 0x01},
       {0xFFFF0000, 0xFF00FF00, 0xFF000055}},
  };
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPixelFormat format(c.BitsPerPixel, c.Order, c.Red, c.Green, c.Blue);
    // Exactly sized buffers, so that a read or write past the row shows up
    // under the address sanitizer.
    std::vector<std::uint32_t> out(c.Expected.size());
    format.ConvertRow(c.Bytes.data(), out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(out, c.Expected);
  }
}

TEST(PixelFormatTest, LongXrgb32RowsConvertInBlocksAndTheRestAlike) {
  // Rows of every length up to a few blocks of the vectorised loop, so that
  // both the blocks and the pixels after the last block are covered.
  const TPixelFormat format(32, Lsb, 0xFF0000, 0xFF00, 0xFF);
  for (int width = 1; width <= 13; ++width) {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> expected;
    for (int x = 0; x < width; ++x) {
      const auto v = static_cast<std::uint8_t>(x * 17);
      bytes.insert(bytes.end(), {v, static_cast<std::uint8_t>(v ^ 0x5A), 0xC3, 0x7E});
      expected.push_back(0xFFC30000u | static_cast<std::uint32_t>(v ^ 0x5A) << 8 | v);
    }
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width));
    format.ConvertRow(bytes.data(), out.data(), width);
    EXPECT_EQ(out, expected) << "width " << width;
  }
}

TEST(PixelFormatTest, EveryValueOfAFiveBitChannelMapsToTheNearest8BitValue) {
  const TPixelFormat format(16, Lsb, 0xF800, 0x07E0, 0x001F);
  for (std::uint32_t blue = 0; blue <= 31; ++blue) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(blue), 0};
    std::uint32_t out = 0;
    format.ConvertRow(bytes, &out, 1);
    const double exact = blue * 255.0 / 31.0;
    EXPECT_LE(std::abs(static_cast<double>(out & 0xFF) - exact), 0.5) << "blue " << blue;
    EXPECT_EQ(out & 0xFFFFFF00u, 0xFF000000u) << "blue " << blue;
  }
}

TEST(PixelFormatTest, RejectsLayoutsItCannotRead) {
  struct TBadCase {
    const char* Name;
    int BitsPerPixel;
    std::uint32_t Red, Green, Blue;
  };
  const TBadCase cases[] = {
      {"odd pixel size", 12, 0xF00, 0x0F0, 0x00F},
      {"colour-mapped (no masks)", 8, 0, 0, 0},
      {"overlapping masks", 16, 0xF800, 0x0FE0, 0x001F},
      {"gap in a mask", 32, 0xF0F000, 0xFF00, 0xFF},
      {"mask beyond the pixel", 16, 0x1F800, 0x07E0, 0x001F},
  };
  for (const TBadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(TPixelFormat(c.BitsPerPixel, Lsb, c.Red, c.Green, c.Blue), TDesktopError);
  }
}

}  // namespace
}  // namespace tileplayer
