#include "pixel_format.h"

#include <bit>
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

TPixelFormat::TPixelFormat(int BitsPerPixel, TByteOrder ByteOrder, std::uint32_t RedMask,
                           std::uint32_t GreenMask, std::uint32_t BlueMask)
    : FBitsPerPixel(BitsPerPixel), FByteOrder(ByteOrder) {
  const bool knownSize =
      BitsPerPixel == 8 || BitsPerPixel == 16 || BitsPerPixel == 24 || BitsPerPixel == 32;
  const std::uint64_t pixelBits = knownSize ? (std::uint64_t{1} << BitsPerPixel) - 1 : 0;
  for (const std::uint32_t mask : {RedMask, GreenMask, BlueMask}) {
    if (mask == 0 || !IsContiguous(mask) || (mask & ~pixelBits) != 0 ||
        std::popcount(mask) > MaxChannelBits)
      Unsupported(BitsPerPixel, RedMask, GreenMask, BlueMask);
  }
  if ((RedMask & GreenMask) != 0 || (RedMask & BlueMask) != 0 || (GreenMask & BlueMask) != 0)
    Unsupported(BitsPerPixel, RedMask, GreenMask, BlueMask);
  FIsHostXrgb32 = BitsPerPixel == 32 && ByteOrder == HostByteOrder && RedMask == 0xFF0000u &&
                  GreenMask == 0xFF00u && BlueMask == 0xFFu;
  FRed = MakeChannel(RedMask, 16);
  FGreen = MakeChannel(GreenMask, 8);
  FBlue = MakeChannel(BlueMask, 0);
}

TPixelFormat::TChannel TPixelFormat::MakeChannel(std::uint32_t Mask, int OutputShift) {
  TChannel channel;
  channel.Mask = Mask;
  channel.Shift = std::countr_zero(Mask);
  const std::uint32_t fullScale = Mask >> channel.Shift;
  channel.Output.resize(std::size_t{fullScale} + 1);
  for (std::uint32_t value = 0; value <= fullScale; ++value) {
    const std::uint32_t scaled = (value * 255u + fullScale / 2) / fullScale;
    channel.Output[value] = scaled << OutputShift;
  }
  return channel;
}

bool TPixelFormat::Is(int BitsPerPixel, TByteOrder ByteOrder, std::uint32_t RedMask,
                      std::uint32_t GreenMask, std::uint32_t BlueMask) const {
  return BitsPerPixel == FBitsPerPixel && ByteOrder == FByteOrder && RedMask == FRed.Mask &&
         GreenMask == FGreen.Mask && BlueMask == FBlue.Mask;
}

void TPixelFormat::ConvertXrgb32(const std::uint8_t* Source, std::uint32_t* Destination,
                                 int Width) {
  // The usual 24-bit screen: only the unused top byte needs setting. This loop
  // is most of a pass's time, and the compiler leaves it scalar on its own.
  int x = 0;
#if defined(__SSE2__)
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; x + 4 <= Width; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Source) + x / 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Destination + x), _mm_or_si128(pixels, opaque));
  }
#endif
  for (; x < Width; ++x) {
    std::uint32_t pixel;
    std::memcpy(&pixel, Source + std::size_t{4} * static_cast<std::size_t>(x), 4);
    Destination[x] = pixel | 0xFF000000u;
  }
}

template <int Bytes, bool MostSignificantFirst>
void TPixelFormat::ConvertGeneric(const std::uint8_t* Source, std::uint32_t* Destination,
                                  int Width) const {
  const std::uint32_t* red = FRed.Output.data();
  const std::uint32_t* green = FGreen.Output.data();
  const std::uint32_t* blue = FBlue.Output.data();
  for (int x = 0; x < Width; ++x, Source += Bytes) {
    std::uint32_t pixel = 0;
    for (int i = 0; i < Bytes; ++i) {
      const int shift = MostSignificantFirst ? 8 * (Bytes - 1 - i) : 8 * i;
      pixel |= std::uint32_t{Source[i]} << shift;
    }
    Destination[x] = 0xFF000000u | red[(pixel & FRed.Mask) >> FRed.Shift] |
                     green[(pixel & FGreen.Mask) >> FGreen.Shift] |
                     blue[(pixel & FBlue.Mask) >> FBlue.Shift];
  }
}

void TPixelFormat::ConvertRow(const std::uint8_t* Source, std::uint32_t* Destination,
                              int Width) const {
  if (FIsHostXrgb32) return ConvertXrgb32(Source, Destination, Width);
  const bool msb = FByteOrder == TByteOrder::MostSignificantFirst;
  switch (FBitsPerPixel) {
    case 8:
      return ConvertGeneric<1, false>(Source, Destination, Width);
    case 16:
      return msb ? ConvertGeneric<2, true>(Source, Destination, Width)
                 : ConvertGeneric<2, false>(Source, Destination, Width);
    case 24:
      return msb ? ConvertGeneric<3, true>(Source, Destination, Width)
                 : ConvertGeneric<3, false>(Source, Destination, Width);
    default:
      return msb ? ConvertGeneric<4, true>(Source, Destination, Width)
                 : ConvertGeneric<4, false>(Source, Destination, Width);
  }
}

}  // namespace tileplayer
