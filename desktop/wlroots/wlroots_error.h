// The failures of the Wayland backend, in the program's own words.
#pragma once

#include <string>

#include "desktop_error.h"

namespace tileplayer {

// A compositor that cannot be reached, lacks a protocol the backend needs, or
// fails a capture or a click. A TDesktopError, so that the play run ends on it
// as on any other backend's failure.
class TWlrootsError : public TDesktopError {
 public:
  explicit TWlrootsError(const std::string& what) : TDesktopError(what) {}
};

}  // namespace tileplayer
