// The pixel formats a screen copy arrives in, read as 0xFFRRGGBB words.
#pragma once

#include <cstdint>
#include <string>

namespace tileplayer {

// Returns whether ConvertShmRow and ConvertShmPixel read `format`, a wl_shm
// format code: the 32-bit RGB layouts with 8 or 10 bits a channel, with or
// without alpha.
bool CanReadShmFormat(std::uint32_t format);

// Returns a name for `format` fit for a message, e.g. "XRGB8888", or its code
// in hexadecimal when it is none of the readable ones.
std::string ShmFormatName(std::uint32_t format);

// Converts the pixel of readable `format` at `source` into an opaque 0xFFRRGGBB
// word, scaling 10-bit channels so that 0 stays 0 and 1023 becomes 255.
std::uint32_t ConvertShmPixel(std::uint32_t format, const std::uint8_t* source);

// Converts `width` pixels of readable `format` at `source` into `destination`,
// as ConvertShmPixel does each.
void ConvertShmRow(std::uint32_t format, const std::uint8_t* source, std::uint32_t* destination,
                   int width);

}  // namespace tileplayer
