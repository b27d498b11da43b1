// The failures of the demo itself, as opposed to faults of the play it watches.
#pragma once

#include <stdexcept>

namespace tiledemo {

// A failure that stops the demo, with a message written for the user.
class TDriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tiledemo
