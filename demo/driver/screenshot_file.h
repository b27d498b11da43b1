// The demo's screenshots as PNG files, whichever desktop they come from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "mouse.h"

namespace tiledemo {

// Writes a picture of `size` to `file` as a PNG; `copy` fills it with
// 0xFFRRGGBB words, as the backends' screens write them, in rows `stride`
// words apart. Throws TDriverError when it cannot.
void SaveScreenshotFile(tileplayer::TPoint size,
                        const std::function<void(std::uint32_t* pixels, int stride)>& copy,
                        const std::filesystem::path& file);

}  // namespace tiledemo
