// The conversion of every pixel layout a true-colour X server can hand back,
// on bytes written out by hand, without a server.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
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

// Layouts whose channels differ in width, and some whose channels do not.
struct TWidthCase {
  const char* Name;
  int BitsPerPixel;
  std::uint32_t Red, Green, Blue;
};

const TWidthCase WidthCases[] = {
    {"5-6-5", 16, 0xF800, 0x07E0, 0x001F},
    {"5-5-5", 16, 0x7C00, 0x03E0, 0x001F},
    {"3-3-2", 8, 0xE0, 0x1C, 0x03},
    {"6-5-5", 16, 0xFC00, 0x03E0, 0x001F},
    {"8-8-8", 32, 0xFF0000, 0xFF00, 0xFF},
    {"10-10-10", 32, 0x3FF00000, 0xFFC00, 0x3FF},
    // Too wide for one table of every pixel, so read pixel by pixel.
    {"11-11-10", 32, 0xFFE00000, 0x1FFC00, 0x3FF},
};

std::uint32_t ConvertOne(const TPixelFormat& format, int bitsPerPixel, std::uint32_t pixel) {
  std::uint8_t bytes[4];
  for (int i = 0; i < bitsPerPixel / 8; ++i) bytes[i] = static_cast<std::uint8_t>(pixel >> 8 * i);
  std::uint32_t out = 0;
  format.ConvertRow(bytes, &out, 1);
  return out;
}

// Ways an 8-bit channel value is fitted into a narrower channel: Qt and
// pixman drop the low bits, others round. The X server takes the nearest of
// uneven levels of its own, which a format learns by asking; rounding up
// stands for such a way here.
enum class TStoring { DropLowBits, Round, RoundUp };

std::uint32_t Stored(int value, std::uint32_t mask, TStoring storing) {
  const std::uint32_t full = mask >> std::countr_zero(mask);
  const auto v = static_cast<std::uint32_t>(value);
  std::uint32_t stored = 0;
  switch (storing) {
    case TStoring::DropLowBits:
      stored = v * 257u >> (16 - std::popcount(mask));
      break;
    case TStoring::Round:
      stored = static_cast<std::uint32_t>(std::lround(v * full / 255.0));
      break;
    case TStoring::RoundUp:
      stored = static_cast<std::uint32_t>(std::ceil(v * full / 255.0));
      break;
  }
  return stored << std::countr_zero(mask);
}

std::uint32_t StoredGray(int gray, const TWidthCase& c, TStoring storing) {
  return Stored(gray, c.Red, storing) | Stored(gray, c.Green, storing) |
         Stored(gray, c.Blue, storing);
}

// What a server that rounds up would answer for each grey.
std::vector<std::uint32_t> GraysRoundedUp(const TWidthCase& c) {
  std::vector<std::uint32_t> grays;
  for (int gray = 0; gray <= 255; ++gray) grays.push_back(StoredGray(gray, c, TStoring::RoundUp));
  return grays;
}

// How far apart two neighbouring values of the channel `mask` lie on 0..255.
double Step(std::uint32_t mask) { return 255.0 / (mask >> std::countr_zero(mask)); }

TEST(PixelFormatTest, EveryStoredGrayReadsAsAGrayOfItsOwnShadeAndTheEndsExactly) {
  for (const TWidthCase& c : WidthCases) {
    const TPixelFormat format(c.BitsPerPixel, Lsb, c.Red, c.Green, c.Blue, GraysRoundedUp(c));
    // Within one step of the widest channel.
    const double tolerance = std::min({Step(c.Red), Step(c.Green), Step(c.Blue)});
    for (const TStoring storing : {TStoring::DropLowBits, TStoring::Round, TStoring::RoundUp}) {
      SCOPED_TRACE(std::string(c.Name) + ", storing " + std::to_string(static_cast<int>(storing)));
      for (int gray = 0; gray <= 255; ++gray) {
        const std::uint32_t out = ConvertOne(format, c.BitsPerPixel, StoredGray(gray, c, storing));
        const int r = static_cast<int>(out >> 16 & 0xFF);
        const int g = static_cast<int>(out >> 8 & 0xFF);
        const int b = static_cast<int>(out & 0xFF);
        ASSERT_TRUE(r == g && g == b) << "grey " << gray << " reads " << r << "," << g << "," << b;
        ASSERT_LT(std::abs(r - gray), tolerance) << "grey " << gray;
      }
    }
    EXPECT_EQ(ConvertOne(format, c.BitsPerPixel, 0), 0xFF000000u) << c.Name;
    EXPECT_EQ(ConvertOne(format, c.BitsPerPixel, c.Red | c.Green | c.Blue), 0xFFFFFFFFu) << c.Name;
  }
}

TEST(PixelFormatTest, OnlyPixelsThatAGrayBecomesReadOtherwiseAndByLessThanAStep) {
  // Every pixel of the layouts of up to 16 bits whose channels differ in width.
  for (const TWidthCase& c : WidthCases) {
    const std::uint32_t masks[] = {c.Red, c.Green, c.Blue};
    if (c.BitsPerPixel > 16 || (std::popcount(c.Red) == std::popcount(c.Green) &&
                                std::popcount(c.Green) == std::popcount(c.Blue)))
      continue;
    SCOPED_TRACE(c.Name);
    const TPixelFormat format(c.BitsPerPixel, Lsb, c.Red, c.Green, c.Blue, GraysRoundedUp(c));
    const std::uint32_t colorBits = c.Red | c.Green | c.Blue;
    for (std::uint32_t pixel = 0; pixel <= colorBits; ++pixel) {
      if ((pixel & ~colorBits) != 0) continue;
      const std::uint32_t out = ConvertOne(format, c.BitsPerPixel, pixel);
      std::uint32_t channelWise = 0xFF000000u;
      std::uint32_t values[3];
      for (int i = 0; i < 3; ++i) {
        values[i] = (pixel & masks[i]) >> std::countr_zero(masks[i]);
        channelWise |= static_cast<std::uint32_t>(std::lround(values[i] * Step(masks[i])))
                       << (16 - 8 * i);
      }
      if (out == channelWise) continue;
      const int gray = static_cast<int>(out & 0xFF);
      ASSERT_EQ(out, 0xFF000000u | 0x010101u * static_cast<std::uint32_t>(gray))
          << "pixel " << pixel;
      const bool grayBecomesIt = StoredGray(gray, c, TStoring::DropLowBits) == pixel ||
                                 StoredGray(gray, c, TStoring::Round) == pixel ||
                                 StoredGray(gray, c, TStoring::RoundUp) == pixel;
      ASSERT_TRUE(grayBecomesIt) << "pixel " << pixel << " reads as grey " << gray;
      for (int i = 0; i < 3; ++i) {
        ASSERT_LT(std::abs(gray - values[i] * Step(masks[i])), Step(masks[i]))
            << "pixel " << pixel << ", channel " << i;
      }
    }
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
