// Saves the demo's screenshots.
#pragma once

#include <filesystem>

#include "rgb_image.h"

namespace tiledemo {

// Writes `picture` to `file` as a PNG; throws TDriverError when it cannot.
void SavePng(const TRgbImage& picture, const std::filesystem::path& file);

}  // namespace tiledemo
