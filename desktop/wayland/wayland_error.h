// The failures of a Wayland backend, in the program's own words.
#pragma once

#include <string>

#include "desktop_error.h"

namespace tileplayer {

// A compositor that cannot be reached, lacks a protocol a backend needs, or
// fails a capture or a click. A TDesktopError, so that the play run ends on it
// as on any other backend's failure.
class TWaylandError : public TDesktopError {
 public:
  explicit TWaylandError(const std::string& what) : TDesktopError(what) {}
};

}  // namespace tileplayer
