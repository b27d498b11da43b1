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
  // Describes the layout. Throws TDesktopError for one it cannot read: another
  // pixel size, or masks that are empty, overlap, have gaps or exceed the pixel.
  TPixelFormat(int BitsPerPixel, TByteOrder ByteOrder, std::uint32_t RedMask,
               std::uint32_t GreenMask, std::uint32_t BlueMask);

  // Returns whether the layout is the one described by the arguments.
  bool Is(int BitsPerPixel, TByteOrder ByteOrder, std::uint32_t RedMask, std::uint32_t GreenMask,
          std::uint32_t BlueMask) const;

  // Converts the `Width` pixels at `Source` into opaque 0xFFRRGGBB words at
  // `Destination`, scaling every channel so that 0 stays 0 and its full scale
  // becomes 255.
  void ConvertRow(const std::uint8_t* Source, std::uint32_t* Destination, int Width) const;

 private:
  // One channel: where its bits sit, and their value already scaled to 8 bits
  // and moved to its place in the output word.
  struct TChannel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    std::vector<std::uint32_t> Output;
  };
  static TChannel MakeChannel(std::uint32_t Mask, int OutputShift);
  static void ConvertXrgb32(const std::uint8_t* Source, std::uint32_t* Destination, int Width);
  template <int Bytes, bool MostSignificantFirst>
  void ConvertGeneric(const std::uint8_t* Source, std::uint32_t* Destination, int Width) const;

  int FBitsPerPixel;
  TByteOrder FByteOrder;
  bool FIsHostXrgb32;
  TChannel FRed;
  TChannel FGreen;
  TChannel FBlue;
};

}  // namespace tileplayer
