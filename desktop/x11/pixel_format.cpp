/*
 * Turns rows of raw server pixels into opaque 32-bit words, mostly by table lookup. The
 * constructor does the costly part once: it rejects unreadable masks, scales each channel into a
 * table, lists the pixels that greys become, and for pixels of up to 16 bits works out every
 * finished word from these. ConvertRow then either copies 32-bit pixels already in host order,
 * setting the top byte, or assembles each pixel from its bytes and looks it up.
 */
#include "pixel_format.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "desktop_error.h"

namespace tileplayer {
namespace {

constexpr TByteOrder HostByteOrder = std::endian::native == std::endian::little
                                         ? TByteOrder::LeastSignificantFirst
                                         : TByteOrder::MostSignificantFirst;

// Wider channels would need tables bigger than any real visual justifies.
constexpr int MaxChannelBits = 16;

// Adding one to an unbroken run of ones carries clear out of it: 0xF800 shifts down to 0x1F, and
// 0x1F & 0x20 is 0, while binary 101 leaves 5 & 6 = 4. The mask must not be zero, or the shift
// would be by 32 bits.
bool IsContiguous(std::uint32_t mask) {
  const std::uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

[[noreturn]] void Unsupported(int bitsPerPixel, std::uint32_t red, std::uint32_t green,
                              std::uint32_t blue) {
  throw TDesktopError("unsupported pixel layout: " + std::to_string(bitsPerPixel) +
                      " bits per pixel, masks " + std::to_string(red) + "/" +
                      std::to_string(green) + "/" + std::to_string(blue));
}

}  // namespace

TPixelFormat::TPixelFormat(int bitsPerPixel, TByteOrder byteOrder, std::uint32_t redMask,
                           std::uint32_t greenMask, std::uint32_t blueMask,
                           const std::vector<std::uint32_t>& serverGrays)
    : FBitsPerPixel(bitsPerPixel), FByteOrder(byteOrder) {
  const bool knownSize =
      bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
  // Worked out in 64 bits, since 1 << 32 does not fit in 32. An unknown size allows no bits, so
  // the first mask fails below.
  const std::uint64_t pixelBits = knownSize ? (std::uint64_t{1} << bitsPerPixel) - 1 : 0;
  for (const std::uint32_t mask : {redMask, greenMask, blueMask}) {
    // The zero test comes first because IsContiguous cannot take an empty mask. The width limit
    // also keeps the product in Scaled within 32 bits: 65535 * 255 is 16711425.
    if (mask == 0 || !IsContiguous(mask) || (mask & ~pixelBits) != 0 ||
        std::popcount(mask) > MaxChannelBits)
      Unsupported(bitsPerPixel, redMask, greenMask, blueMask);
  }
  if ((redMask & greenMask) != 0 || (redMask & blueMask) != 0 || (greenMask & blueMask) != 0)
    Unsupported(bitsPerPixel, redMask, greenMask, blueMask);
  FIsHostXrgb32 = bitsPerPixel == 32 && byteOrder == HostByteOrder && redMask == 0xFF0000u &&
                  greenMask == 0xFF00u && blueMask == 0xFFu;
  FRed = MakeChannel(redMask, 16);
  FGreen = MakeChannel(greenMask, 8);
  FBlue = MakeChannel(blueMask, 0);
  // Needs the three channels' masks, and must precede the table below, whose entries come from
  // ConvertPixel and so depend on the grey forms.
  MakeGrays(serverGrays);
  // Small pixels are read through one table of them all: no slower than
  // three channel tables, and greys cost no search.
  if (bitsPerPixel <= 16) {
    FWhole.resize(std::size_t{1} << bitsPerPixel);
    for (std::uint32_t pixel = 0; pixel < FWhole.size(); ++pixel)
      FWhole[pixel] = ConvertPixel(pixel);
  }
}

void TPixelFormat::MakeGrays(const std::vector<std::uint32_t>& serverGrays) {
  const TChannel* channels[] = {&FRed, &FGreen, &FBlue};
  // Channels of one width keep a grey's channels equal by themselves.
  const int redBits = std::popcount(FRed.Mask);
  const int greenBits = std::popcount(FGreen.Mask);
  const int blueBits = std::popcount(FBlue.Mask);
  FHasGrays = redBits != greenBits || greenBits != blueBits;
  if (!FHasGrays) return;
  const TChannel& widest = greenBits >= redBits && greenBits >= blueBits ? FGreen
                           : redBits >= blueBits                         ? FRed
                                                                         : FBlue;
  FWidestMask = widest.Mask;
  FWidestShift = widest.Shift;
  FColorBits = FRed.Mask | FGreen.Mask | FBlue.Mask;
  const std::uint32_t widestFull = FWidestMask >> FWidestShift;

  // Every pixel a grey becomes, whoever stores it, with the greys that do.
  struct TForm {
    std::uint32_t Pixel;
    std::vector<int> Grays;
  };
  std::vector<std::vector<TForm>> formsByWidest(std::size_t{widestFull} + 1);
  // Bits outside the channels are cleared, as ConvertPixel does before it compares. A grey may
  // enter one form twice, when dropping and rounding agree; that does not change which grey is
  // nearest.
  const auto add = [&](std::uint32_t pixel, int gray) {
    pixel &= FColorBits;
    std::vector<TForm>& forms = formsByWidest[(pixel & FWidestMask) >> FWidestShift];
    auto form = std::find_if(forms.begin(), forms.end(),
                             [pixel](const TForm& f) { return f.Pixel == pixel; });
    if (form == forms.end()) form = forms.insert(forms.end(), TForm{pixel, {}});
    form->Grays.push_back(gray);
  };
  for (int gray = 0; gray <= 255; ++gray) {
    const auto value = static_cast<std::uint32_t>(gray);
    std::uint32_t dropped = 0;
    std::uint32_t rounded = 0;
    // In 5-6-5, grey 7 drops to 0/1/0 but rounds to 1/2/1, which makes two forms; grey 211 gives
    // 26/52/26 both ways, which makes one.
    for (const TChannel* channel : channels) {
      const std::uint32_t full = channel->Mask >> channel->Shift;
      // As XAllocColor is asked: the 8-bit value spread over 16 bits.
      dropped |= (value * 257u >> (16 - std::popcount(channel->Mask))) << channel->Shift;
      rounded |= (value * full + 127u) / 255u << channel->Shift;
    }
    add(dropped, gray);
    add(rounded, gray);
    if (static_cast<std::size_t>(gray) < serverGrays.size()) add(serverGrays[value], gray);
  }
  // Of the greys that become a pixel, it reads as the one nearest its widest
  // channel's own reading, so that full scale stays 255.
  FGrayFormsFirst.assign(std::size_t{widestFull} + 2, 0);
  // In 5-6-5 without server greys, 26/52/26 comes from greys 208 to 212; green's own reading of 52
  // is 210, so the pixel reads as 210. Greys were added in ascending order, so a tie goes to the
  // darker one.
  for (std::uint32_t value = 0; value <= widestFull; ++value) {
    const int own = static_cast<int>(Scaled(value, widestFull));
    for (const TForm& form : formsByWidest[value]) {
      const auto gray = static_cast<std::uint32_t>(
          *std::min_element(form.Grays.begin(), form.Grays.end(),
                            [own](int a, int b) { return std::abs(a - own) < std::abs(b - own); }));
      FGrayForms.push_back({form.Pixel, 0xFF000000u | gray << 16 | gray << 8 | gray});
    }
    // One value's end is the next one's start; the extra last entry lets ConvertPixel look at
    // widest + 1 even at full scale.
    FGrayFormsFirst[value + 1] = static_cast<std::uint32_t>(FGrayForms.size());
  }
}

// Half the full scale, added before dividing, rounds to the nearest: 16 of 31 gives (4080 + 15) /
// 31 = 132. A zero fullScale would divide by zero.
std::uint32_t TPixelFormat::Scaled(std::uint32_t value, std::uint32_t fullScale) {
  return (value * 255u + fullScale / 2) / fullScale;
}

TPixelFormat::TChannel TPixelFormat::MakeChannel(std::uint32_t mask, int outputShift) {
  TChannel channel;
  channel.Mask = mask;
  channel.Shift = std::countr_zero(mask);
  const std::uint32_t fullScale = mask >> channel.Shift;
  channel.Output.resize(std::size_t{fullScale} + 1);
  for (std::uint32_t value = 0; value <= fullScale; ++value) {
    channel.Output[value] = Scaled(value, fullScale) << outputShift;
  }
  return channel;
}

// Server greys take no part, so layouts that differ only in them count as the same.
bool TPixelFormat::Is(int bitsPerPixel, TByteOrder byteOrder, std::uint32_t redMask,
                      std::uint32_t greenMask, std::uint32_t blueMask) const {
  return bitsPerPixel == FBitsPerPixel && byteOrder == FByteOrder && redMask == FRed.Mask &&
         greenMask == FGreen.Mask && blueMask == FBlue.Mask;
}

void TPixelFormat::ConvertXrgb32(const std::uint8_t* source, std::uint32_t* destination,
                                 int width) {
  // The usual 24-bit screen: only the unused top byte needs setting. This loop
  // is most of a pass's time, and the compiler leaves it scalar on its own.
  int x = 0;
#if defined(__SSE2__)
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // Four pixels a step, with unaligned loads and stores; a width of 10 leaves the last two to the
  // scalar loop, which does the whole row without SSE2.
  for (; x + 4 <= width; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source) + x / 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x), _mm_or_si128(pixels, opaque));
  }
#endif
  for (; x < width; ++x) {
    std::uint32_t pixel;
    std::memcpy(&pixel, source + std::size_t{4} * static_cast<std::size_t>(x), 4);
    destination[x] = pixel | 0xFF000000u;
  }
}

std::uint32_t TPixelFormat::ConvertPixel(std::uint32_t pixel) const {
  if (FHasGrays) {
    const std::uint32_t widest = (pixel & FWidestMask) >> FWidestShift;
    const std::uint32_t color = pixel & FColorBits;
    // Only forms with the same widest value are compared; a pixel that matches none falls through
    // to the channel tables.
    for (std::uint32_t i = FGrayFormsFirst[widest]; i < FGrayFormsFirst[widest + 1]; ++i)
      if (FGrayForms[i].Pixel == color) return FGrayForms[i].Output;
  }
  return 0xFF000000u | FRed.Output[(pixel & FRed.Mask) >> FRed.Shift] |
         FGreen.Output[(pixel & FGreen.Mask) >> FGreen.Shift] |
         FBlue.Output[(pixel & FBlue.Mask) >> FBlue.Shift];
}

template <int Bytes, bool MostSignificantFirst>
void TPixelFormat::ConvertGeneric(const std::uint8_t* source, std::uint32_t* destination,
                                  int width) const {
  const std::uint32_t* whole = FWhole.empty() ? nullptr : FWhole.data();
  for (int x = 0; x < width; ++x, source += Bytes) {
    std::uint32_t pixel = 0;
    for (int i = 0; i < Bytes; ++i) {
      // Independent of the host's byte order: bytes 0x12, 0x34 give 0x3412 least significant first
      // and 0x1234 most significant first.
      const int shift = MostSignificantFirst ? 8 * (Bytes - 1 - i) : 8 * i;
      pixel |= std::uint32_t{source[i]} << shift;
    }
    destination[x] = whole != nullptr ? whole[pixel] : ConvertPixel(pixel);
  }
}

void TPixelFormat::ConvertRow(const std::uint8_t* source, std::uint32_t* destination,
                              int width) const {
  if (FIsHostXrgb32) return ConvertXrgb32(source, destination, width);
  const bool msb = FByteOrder == TByteOrder::MostSignificantFirst;
  switch (FBitsPerPixel) {
    case 8:
      return ConvertGeneric<1, false>(source, destination, width);
    case 16:
      return msb ? ConvertGeneric<2, true>(source, destination, width)
                 : ConvertGeneric<2, false>(source, destination, width);
    case 24:
      return msb ? ConvertGeneric<3, true>(source, destination, width)
                 : ConvertGeneric<3, false>(source, destination, width);
    // The constructor admits no other size, so these are 32-bit pixels whose byte order or masks
    // rule out the fast path.
    default:
      return msb ? ConvertGeneric<4, true>(source, destination, width)
                 : ConvertGeneric<4, false>(source, destination, width);
  }
}

}  // namespace tileplayer
