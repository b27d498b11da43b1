// Every pixel format a screen copy may arrive in, byte for byte as the formats
// lay pixels out in memory (little-endian words), whether or not the
// compositor under test happens to use it.
#include "shm_formats.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tileplayer {
namespace {

constexpr std::uint32_t FourCc(const char (&code)[5]) {
  return static_cast<std::uint32_t>(code[0]) | (static_cast<std::uint32_t>(code[1]) << 8) |
         (static_cast<std::uint32_t>(code[2]) << 16) | (static_cast<std::uint32_t>(code[3]) << 24);
}

std::array<std::uint8_t, 4> LittleEndian(std::uint32_t word) {
  return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
          static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
}

// One pixel of red 0x12, green 0x9A and blue 0xE7 (10-bit: 0x049, 0x26A,
// 0x39F, which scale to the same 8-bit values), with filler or alpha bits
// set to a value that must not show.
struct TCase {
  std::uint32_t Format;
  const char* Name;
  std::array<std::uint8_t, 4> Bytes;
};

const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases = {
      {0, "ARGB8888", {0xE7, 0x9A, 0x12, 0x00}},
      {1, "XRGB8888", {0xE7, 0x9A, 0x12, 0x5A}},
      {FourCc("AB24"), "ABGR8888", {0x12, 0x9A, 0xE7, 0x00}},
      {FourCc("XB24"), "XBGR8888", {0x12, 0x9A, 0xE7, 0x5A}},
      {FourCc("RA24"), "RGBA8888", {0x00, 0xE7, 0x9A, 0x12}},
      {FourCc("RX24"), "RGBX8888", {0x5A, 0xE7, 0x9A, 0x12}},
      {FourCc("BA24"), "BGRA8888", {0x00, 0x12, 0x9A, 0xE7}},
      {FourCc("BX24"), "BGRX8888", {0x5A, 0x12, 0x9A, 0xE7}},
      {FourCc("AR30"), "ARGB2101010", LittleEndian(0x049u << 20 | 0x26Au << 10 | 0x39Fu)},
      {FourCc("XR30"), "XRGB2101010",
       LittleEndian(3u << 30 | 0x049u << 20 | 0x26Au << 10 | 0x39Fu)},
      {FourCc("AB30"), "ABGR2101010", LittleEndian(0x39Fu << 20 | 0x26Au << 10 | 0x049u)},
      {FourCc("XB30"), "XBGR2101010",
       LittleEndian(3u << 30 | 0x39Fu << 20 | 0x26Au << 10 | 0x049u)},
      {FourCc("RA30"), "RGBA1010102", LittleEndian(0x049u << 22 | 0x26Au << 12 | 0x39Fu << 2)},
      {FourCc("RX30"), "RGBX1010102", LittleEndian(0x049u << 22 | 0x26Au << 12 | 0x39Fu << 2 | 3u)},
      {FourCc("BA30"), "BGRA1010102", LittleEndian(0x39Fu << 22 | 0x26Au << 12 | 0x049u << 2)},
      {FourCc("BX30"), "BGRX1010102", LittleEndian(0x39Fu << 22 | 0x26Au << 12 | 0x049u << 2 | 3u)},
  };
  return cases;
}

TEST(ShmFormats, ReadsEachFormatsChannelsFromTheirPlaces) {
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(CanReadShmFormat(c.Format));
    EXPECT_EQ(ShmFormatName(c.Format), c.Name);
    EXPECT_EQ(ConvertShmPixel(c.Format, c.Bytes.data()), 0xFF129AE7u);
  }
}

TEST(ShmFormats, ConvertsARowAsItConvertsEachPixel) {
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    // Pixels of every byte value, unaligned, so that a whole-row shortcut that
    // reads the wrong bytes or drops the tail shows.
    std::vector<std::uint8_t> row(1 + 4 * 67);
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 37 + 11);
    std::vector<std::uint32_t> converted(67);
    ConvertShmRow(c.Format, row.data() + 1, converted.data(), 67);
    for (int x = 0; x < 67; ++x)
      ASSERT_EQ(converted[x], ConvertShmPixel(c.Format, row.data() + 1 + 4 * x)) << "pixel " << x;
  }
}

TEST(ShmFormats, ScalesTenBitChannelsToTheNearestEightBitValue) {
  const std::uint32_t xrgb2101010 = FourCc("XR30");
  const auto blueOf = [&](std::uint32_t v) {
    return ConvertShmPixel(xrgb2101010, LittleEndian(v).data()) & 0xFFu;
  };
  EXPECT_EQ(blueOf(0), 0u);
  EXPECT_EQ(blueOf(1023), 255u);
  for (std::uint32_t v = 0; v < 1024; ++v) {
    const std::uint32_t out = blueOf(v);
    // Nearest: no other 8-bit value lies closer to v / 1023.
    const double exact = v * 255.0 / 1023.0;
    ASSERT_LE(std::abs(static_cast<double>(out) - exact), 0.5) << "value " << v;
  }
  // An 8-bit colour drawn on a 10-bit output reads back unchanged: compositors
  // widen it by repeating its top bits.
  for (std::uint32_t c = 0; c < 256; ++c) ASSERT_EQ(blueOf(c << 2 | c >> 6), c) << "colour " << c;
}

TEST(ShmFormats, NamesAFormatItCannotReadByItsCode) {
  const std::uint32_t rgb565 = FourCc("RG16");
  EXPECT_FALSE(CanReadShmFormat(rgb565));
  EXPECT_EQ(ShmFormatName(rgb565), "0x36314752");
}

}  // namespace
}  // namespace tileplayer
