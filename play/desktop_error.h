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

// A failure that leaves no way back to the session's screen or pointer, such
// as the compositor or the service carrying its frames ending: the program
// ends rather than wait for another run.
class TDesktopLostError : public TDesktopError {
 public:
  explicit TDesktopLostError(const std::string& what) : TDesktopError(what) {}
};

}  // namespace tileplayer
