// The programs the demo starts live next to its own executable.
#pragma once

#include <filesystem>
#include <string>

namespace tiledemo {

// Returns the path of the executable `name` in the folder of the running
// executable; throws TDriverError when there is none.
std::filesystem::path SiblingProgram(const std::string& name);

}  // namespace tiledemo
