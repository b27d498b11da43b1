/*
 * Turns pixels of the supported shared-memory formats into opaque 0xFFRRGGBB words. One table
 * gives each format's channel positions and depth, and the format check, the names and both
 * conversions look there, so a new 32-bit layout of 8 or 10 bits a channel needs just a row in it.
 * A pixel is loaded as a little-endian word, then its channels are shifted out, scaled if they
 * have 10 bits, and put together again.
 */
#include "shm_formats.h"

#include <array>
#include <cstdio>

namespace tileplayer {
namespace {

// wl_shm numbers its first two formats itself; every other code is the DRM
// fourcc of the same layout. All are little-endian 32-bit words.
constexpr std::uint32_t FourCc(char a, char b, char c, char d) {
  // The first character lands in the lowest byte: 'A', 'B', '2', '4' gives 0x34324241.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24);
}

// Where a format keeps its colour channels within the 32-bit word.
struct TLayout {
  std::uint32_t Code;
  const char* Name;
  int RedShift;
  int GreenShift;
  int BlueShift;
  int Bits;
};

// Formats with and without alpha share their shifts, since the alpha or padding bits are dropped
// and the result is made opaque.
constexpr std::array<TLayout, 16> Layouts{{
    {0, "ARGB8888", 16, 8, 0, 8},
    {1, "XRGB8888", 16, 8, 0, 8},
    {FourCc('A', 'B', '2', '4'), "ABGR8888", 0, 8, 16, 8},
    {FourCc('X', 'B', '2', '4'), "XBGR8888", 0, 8, 16, 8},
    {FourCc('R', 'A', '2', '4'), "RGBA8888", 24, 16, 8, 8},
    {FourCc('R', 'X', '2', '4'), "RGBX8888", 24, 16, 8, 8},
    {FourCc('B', 'A', '2', '4'), "BGRA8888", 8, 16, 24, 8},
    {FourCc('B', 'X', '2', '4'), "BGRX8888", 8, 16, 24, 8},
    {FourCc('A', 'R', '3', '0'), "ARGB2101010", 20, 10, 0, 10},
    {FourCc('X', 'R', '3', '0'), "XRGB2101010", 20, 10, 0, 10},
    {FourCc('A', 'B', '3', '0'), "ABGR2101010", 0, 10, 20, 10},
    {FourCc('X', 'B', '3', '0'), "XBGR2101010", 0, 10, 20, 10},
    {FourCc('R', 'A', '3', '0'), "RGBA1010102", 22, 12, 2, 10},
    {FourCc('R', 'X', '3', '0'), "RGBX1010102", 22, 12, 2, 10},
    {FourCc('B', 'A', '3', '0'), "BGRA1010102", 2, 12, 22, 10},
    {FourCc('B', 'X', '3', '0'), "BGRX1010102", 2, 12, 22, 10},
}};

const TLayout* FindLayout(std::uint32_t format) {
  for (const TLayout& layout : Layouts)
    if (layout.Code == format) return &layout;
  return nullptr;
}

// Built byte by byte, the word comes out the same on a host of either byte order, and `source`
// needs no alignment.
std::uint32_t LoadWord(const std::uint8_t* source) {
  return std::uint32_t{source[0]} | (std::uint32_t{source[1]} << 8) |
         (std::uint32_t{source[2]} << 16) | (std::uint32_t{source[3]} << 24);
}

// Ten bits to eight, rounded to the nearest, as the X11 path scales channels.
constexpr std::array<std::uint8_t, 1024> TenToEight = [] {
  std::array<std::uint8_t, 1024> table{};
  // Adding 511, half the divisor, rounds to the nearest: 512 gives 131071 / 1023 = 128, where
  // plain division would give 127. The top value 1023 still yields 255, so the cast loses nothing.
  for (std::uint32_t v = 0; v < 1024; ++v)
    table[v] = static_cast<std::uint8_t>((v * 255u + 511u) / 1023u);
  return table;
}();

// Under XBGR8888 the word 0x11223344 has red 0x44, green 0x33 and blue 0x22, and becomes
// 0xFF443322.
std::uint32_t ConvertWord(const TLayout& layout, std::uint32_t word) {
  if (layout.Bits == 8)
    return 0xFF000000u | (((word >> layout.RedShift) & 0xFFu) << 16) |
           (((word >> layout.GreenShift) & 0xFFu) << 8) | ((word >> layout.BlueShift) & 0xFFu);
  return 0xFF000000u | (std::uint32_t{TenToEight[(word >> layout.RedShift) & 0x3FFu]} << 16) |
         (std::uint32_t{TenToEight[(word >> layout.GreenShift) & 0x3FFu]} << 8) |
         TenToEight[(word >> layout.BlueShift) & 0x3FFu];
}

}  // namespace

bool CanReadShmFormat(std::uint32_t format) { return FindLayout(format) != nullptr; }

std::string ShmFormatName(std::uint32_t format) {
  if (const TLayout* layout = FindLayout(format)) return layout->Name;
  char code[16];
  std::snprintf(code, sizeof code, "0x%08x", format);
  return code;
}

std::uint32_t ConvertShmPixel(std::uint32_t format, const std::uint8_t* source) {
  const TLayout* layout = FindLayout(format);
  // An unknown format yields opaque black here, whereas ConvertShmRow leaves its destination
  // untouched.
  return layout != nullptr ? ConvertWord(*layout, LoadWord(source)) : 0xFF000000u;
}

void ConvertShmRow(std::uint32_t format, const std::uint8_t* source, std::uint32_t* destination,
                   int width) {
  const TLayout* layout = FindLayout(format);
  if (layout == nullptr) return;
  // Codes 0 and 1 already hold red, green and blue where the result wants them.
  if (layout->Code <= 1) {
    // The usual screen: only the alpha byte needs setting.
    for (int x = 0; x < width; ++x, source += 4) destination[x] = LoadWord(source) | 0xFF000000u;
    return;
  }
  const TLayout chosen = *layout;
  for (int x = 0; x < width; ++x, source += 4)
    destination[x] = ConvertWord(chosen, LoadWord(source));
}

}  // namespace tileplayer
