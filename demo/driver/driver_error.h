// The failures of the demo itself, as opposed to faults of the play it watches.
#pragma once

#include <stdexcept>
#include <string>

#include "desktop_error.h"

namespace tiledemo {

// A failure that stops the demo, with a message written for the user.
class TDriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs `step` on the demo's own desktop `desktop` ("sway", "KWin") and turns
// the desktop's failure into the demo's, saying what the demo was `doing`.
template <typename TStep>
auto DesktopStep(const char* desktop, const char* doing, const TStep& step) {
  try {
    return step();
  } catch (const tileplayer::TDesktopError& error) {
    throw TDriverError(std::string("cannot ") + doing + " on the demo's " + desktop + ": " +
                       error.what());
  }
}

}  // namespace tiledemo
