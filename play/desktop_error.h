// The failures of screen and input access, in the program's own words.
#pragma once

#include <stdexcept>
#include <string>

namespace tileplayer {

// A failure of the display connection, a capture or a synthesised click.
class TDesktopError : public std::runtime_error {
 public:
  explicit TDesktopError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace tileplayer
