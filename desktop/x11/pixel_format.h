// The layout of the pixels the X server hands back, and their conversion to
// 0xFFRRGGBB words.
#pragma once

#include <cstdint>
#include <vector>

namespace tileplayer {

// Which end of a multi-byte pixel comes first in memory.
enum class TByteOrder { LeastSignificantFirst, MostSignificantFirst };

// A true-colour pixel layout: pixels of 8, 16, 24 or 32 bits whose red, green
// and blue channels are the set bits of three masks.
class TPixelFormat {
 public:
  // Describes the layout; `serverGrays`, where the server was asked, holds
  // the pixel it stores for each grey 0..255 (see ServerGrays()). Throws
  // TDesktopError for a layout it cannot read: another pixel size, or masks
  // that are empty, overlap, have gaps or exceed the pixel.
  TPixelFormat(int bitsPerPixel, TByteOrder byteOrder, std::uint32_t redMask,
               std::uint32_t greenMask, std::uint32_t blueMask,
               const std::vector<std::uint32_t>& serverGrays = {});

  // Returns whether the layout is the one described by the arguments.
  bool Is(int bitsPerPixel, TByteOrder byteOrder, std::uint32_t redMask, std::uint32_t greenMask,
          std::uint32_t blueMask) const;

  // Converts the `width` pixels at `source` into opaque 0xFFRRGGBB words at
  // `destination`, scaling every channel to the nearest 8-bit value, so that
  // 0 stays 0 and its full scale becomes 255. Where the channels are of
  // different widths, a pixel that holds a grey reads as a grey.
  //
  // Why: a channel narrower than 8 bits keeps one of the two values next to
  // a colour's own, and which one depends on who stored it: Qt and pixman
  // drop the low bits, others round, the X server takes the nearest of its
  // own uneven levels. Where channels differ in width they lose different
  // amounts, so a 5-6-5 screen keeps the grey 211 as 26/52/26, which scaled
  // channel by channel reads 214/210/214, a colour with a hue. So a pixel
  // that a grey becomes, in any of these ways (the server's as it says),
  // reads as that grey. Only those pixels read otherwise than channel by
  // channel, each channel by less than one of its steps, so no colour that
  // no grey becomes is taken for one.
  void ConvertRow(const std::uint8_t* source, std::uint32_t* destination, int width) const;

 private:
  // One channel: where its bits sit, and their value already scaled to 8 bits
  // and moved to its place in the output word.
  struct TChannel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    std::vector<std::uint32_t> Output;
  };
  // The pixel that a grey becomes, and what it reads as.
  struct TGrayForm {
    std::uint32_t Pixel;
    std::uint32_t Output;
  };
  static TChannel MakeChannel(std::uint32_t mask, int outputShift);
  // Returns `value` of a channel whose largest value is `fullScale` as the
  // nearest value of 0..255.
  static std::uint32_t Scaled(std::uint32_t value, std::uint32_t fullScale);
  // Prepares the reading of greys when the channels differ in width.
  void MakeGrays(const std::vector<std::uint32_t>& serverGrays);
  // Returns the opaque 0xFFRRGGBB word of one pixel.
  std::uint32_t ConvertPixel(std::uint32_t pixel) const;
  static void ConvertXrgb32(const std::uint8_t* source, std::uint32_t* destination, int width);
  template <int Bytes, bool MostSignificantFirst>
  void ConvertGeneric(const std::uint8_t* source, std::uint32_t* destination, int width) const;

  int FBitsPerPixel;
  TByteOrder FByteOrder;
  bool FIsHostXrgb32;
  TChannel FRed;
  TChannel FGreen;
  TChannel FBlue;
  // Whether the channels differ in width, so that greys need telling apart.
  bool FHasGrays = false;
  // Where the widest channel sits (green's place when several are widest).
  std::uint32_t FWidestMask = 0;
  int FWidestShift = 0;
  std::uint32_t FColorBits = 0;
  // The pixels that greys become, in order of their widest channel's value:
  // those of value v are FGrayForms[FGrayFormsFirst[v]] up to the one before
  // FGrayFormsFirst[v + 1].
  std::vector<TGrayForm> FGrayForms;
  std::vector<std::uint32_t> FGrayFormsFirst;
  // For pixels of up to 16 bits, the word of every pixel value.
  std::vector<std::uint32_t> FWhole;
};

}  // namespace tileplayer
