// The failures of the Wayland backend, in the program's own words.
#pragma once

#include <stdexcept>
#include <string>

namespace tileplayer {

// A compositor that cannot be reached, lacks a protocol the backend needs, or
// fails a capture or a click.
class TWlrootsError : public std::runtime_error {
 public:
  explicit TWlrootsError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace tileplayer
