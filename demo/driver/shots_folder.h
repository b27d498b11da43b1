// Where the demo's screenshots go.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tiledemo {

// Creates and returns the folder for the screenshots, as an absolute path:
// `chosen` when given, else a new folder demo-output/<date>-<time> under the
// current folder. Throws TDriverError when it cannot be created.
std::filesystem::path MakeShotsFolder(const std::optional<std::string>& chosen);

}  // namespace tiledemo
