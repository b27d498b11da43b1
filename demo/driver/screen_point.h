// A position on the X screen in device pixels.
#pragma once

namespace tiledemo {

// A point on the screen, or an offset between two, in device pixels.
struct TScreenPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TScreenPoint&, const TScreenPoint&) = default;
};

}  // namespace tiledemo
