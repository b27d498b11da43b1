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
                           std::uint32_t GreenMask, std::uint32_t BlueMask,
                           const std::vector<std::uint32_t>& ServerGreys)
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
  MakeGreys(ServerGreys);
  // Small pixels are read through one table of them all: no slower than
  // three channel tables, and greys cost no search.
  if (BitsPerPixel <= 16) {
    FWhole.resize(std::size_t{1} << BitsPerPixel);
    for (std::uint32_t pixel = 0; pixel < FWhole.size(); ++pixel)
      FWhole[pixel] = ConvertPixel(pixel);
  }
}

void TPixelFormat::MakeGreys(const std::vector<std::uint32_t>& ServerGreys) {
  const TChannel* channels[] = {&FRed, &FGreen, &FBlue};
  // Channels of one width keep a grey's channels equal by themselves.
  const int redBits = std::popcount(FRed.Mask);
  const int greenBits = std::popcount(FGreen.Mask);
  const int blueBits = std::popcount(FBlue.Mask);
  FHasGreys = redBits != greenBits || greenBits != blueBits;
  if (!FHasGreys) return;
  const TChannel& widest = greenBits >= redBits && greenBits >= blueBits ? FGreen
                           : redBits >= blueBits                         ? FRed
                                                                         : FBlue;
  FWidestMask = widest.Mask;
  FWidestShift = widest.Shift;
  FColourBits = FRed.Mask | FGreen.Mask | FBlue.Mask;
  const std::uint32_t widestFull = FWidestMask >> FWidestShift;

  // Every pixel a grey becomes, whoever stores it, with the greys that do.
  struct TForm {
    std::uint32_t Pixel;
    std::vector<int> Greys;
  };
  std::vector<std::vector<TForm>> formsByWidest(std::size_t{widestFull} + 1);
  const auto add = [&](std::uint32_t pixel, int grey) {
    pixel &= FColourBits;
    std::vector<TForm>& forms = formsByWidest[(pixel & FWidestMask) >> FWidestShift];
    auto form = std::find_if(forms.begin(), forms.end(),
                             [pixel](const TForm& f) { return f.Pixel == pixel; });
    if (form == forms.end()) form = forms.insert(forms.end(), TForm{pixel, {}});
    form->Greys.push_back(grey);
  };
  for (int grey = 0; grey <= 255; ++grey) {
    const auto value = static_cast<std::uint32_t>(grey);
    std::uint32_t dropped = 0;
    std::uint32_t rounded = 0;
    for (const TChannel* channel : channels) {
      const std::uint32_t full = channel->Mask >> channel->Shift;
      // As XAllocColor is asked: the 8-bit value spread over 16 bits.
      dropped |= (value * 257u >> (16 - std::popcount(channel->Mask))) << channel->Shift;
      rounded |= (value * full + 127u) / 255u << channel->Shift;
    }
    add(dropped, grey);
    add(rounded, grey);
    if (static_cast<std::size_t>(grey) < ServerGreys.size()) add(ServerGreys[value], grey);
  }
  // Of the greys that become a pixel, it reads as the one nearest its widest
  // channel's own reading, so that full scale stays 255.
  FGreyFormsFirst.assign(std::size_t{widestFull} + 2, 0);
  for (std::uint32_t value = 0; value <= widestFull; ++value) {
    const int own = static_cast<int>(Scaled(value, widestFull));
    for (const TForm& form : formsByWidest[value]) {
      const auto grey = static_cast<std::uint32_t>(
          *std::min_element(form.Greys.begin(), form.Greys.end(),
                            [own](int a, int b) { return std::abs(a - own) < std::abs(b - own); }));
      FGreyForms.push_back({form.Pixel, 0xFF000000u | grey << 16 | grey << 8 | grey});
    }
    FGreyFormsFirst[value + 1] = static_cast<std::uint32_t>(FGreyForms.size());
  }
}

std::uint32_t TPixelFormat::Scaled(std::uint32_t Value, std::uint32_t FullScale) {
  return (Value * 255u + FullScale / 2) / FullScale;
}

TPixelFormat::TChannel TPixelFormat::MakeChannel(std::uint32_t Mask, int OutputShift) {
  TChannel channel;
  channel.Mask = Mask;
  channel.Shift = std::countr_zero(Mask);
  const std::uint32_t fullScale = Mask >> channel.Shift;
  channel.Output.resize(std::size_t{fullScale} + 1);
  for (std::uint32_t value = 0; value <= fullScale; ++value) {
    channel.Output[value] = Scaled(value, fullScale) << OutputShift;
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

std::uint32_t TPixelFormat::ConvertPixel(std::uint32_t Pixel) const {
  if (FHasGreys) {
    const std::uint32_t widest = (Pixel & FWidestMask) >> FWidestShift;
    const std::uint32_t colour = Pixel & FColourBits;
    for (std::uint32_t i = FGreyFormsFirst[widest]; i < FGreyFormsFirst[widest + 1]; ++i)
      if (FGreyForms[i].Pixel == colour) return FGreyForms[i].Output;
  }
  return 0xFF000000u | FRed.Output[(Pixel & FRed.Mask) >> FRed.Shift] |
         FGreen.Output[(Pixel & FGreen.Mask) >> FGreen.Shift] |
         FBlue.Output[(Pixel & FBlue.Mask) >> FBlue.Shift];
}

template <int Bytes, bool MostSignificantFirst>
void TPixelFormat::ConvertGeneric(const std::uint8_t* Source, std::uint32_t* Destination,
                                  int Width) const {
  const std::uint32_t* whole = FWhole.empty() ? nullptr : FWhole.data();
  for (int x = 0; x < Width; ++x, Source += Bytes) {
    std::uint32_t pixel = 0;
    for (int i = 0; i < Bytes; ++i) {
      const int shift = MostSignificantFirst ? 8 * (Bytes - 1 - i) : 8 * i;
      pixel |= std::uint32_t{Source[i]} << shift;
    }
    Destination[x] = whole != nullptr ? whole[pixel] : ConvertPixel(pixel);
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
