// Small readers for the programs' one-line-per-event output.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiledemo {

// Returns the words of `line` split at single blanks; empty words show doubled blanks.
std::vector<std::string_view> SplitAtBlanks(std::string_view line);

// Returns all of `text` read as a decimal number from `least` to `most`, or nothing.
std::optional<long long> NumberIn(std::string_view text, long long least, long long most);

}  // namespace tiledemo
