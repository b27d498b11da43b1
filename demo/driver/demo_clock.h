// Wall-clock deadlines for the demo's waits; never the X server's clock.
#pragma once

#include <chrono>

namespace tiledemo {

using TClock = std::chrono::steady_clock;
using TTimePoint = TClock::time_point;
using std::chrono::milliseconds;

// Returns the moment `delay` from now.
inline TTimePoint After(milliseconds delay) { return TClock::now() + delay; }

// Returns the milliseconds left until `deadline`, never less than zero.
inline milliseconds Remaining(TTimePoint deadline) {
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - TClock::now());
  return left.count() > 0 ? left : milliseconds(0);
}

// Returns the seconds from `start` to now.
inline double SecondsSince(TTimePoint start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

}  // namespace tiledemo
