// Points on the screen, as the demo adds and names them.
#pragma once

#include <string>

#include "mouse.h"

namespace tiledemo {

using tileplayer::TPoint;

inline TPoint Plus(TPoint a, TPoint b) { return {a.X + b.X, a.Y + b.Y}; }

// Returns "X,Y", as the demo's lines name a point.
inline std::string PointText(TPoint point) {
  return std::to_string(point.X) + "," + std::to_string(point.Y);
}

}  // namespace tiledemo
