// Screen pixels as SendInput's absolute coordinates over the virtual desktop.
#pragma once

#include "board_types.h"
#include "mouse.h"

namespace tileplayer::win32 {

// A point in SendInput's normalised coordinates, 0..65535 on each axis.
struct TAbsolutePoint {
  long X = 0;
  long Y = 0;
};

// Returns the absolute coordinates that land on `pixel` of the virtual
// desktop `desktop` (right and bottom exclusive, left and top possibly
// negative): the middle of the pixel's span, which Windows' truncating mapping
// and a rounding one both bring back to the pixel. Requires `pixel` to lie on
// `desktop` and the desktop to be at most 32768 pixels each way.
TAbsolutePoint ToAbsolute(TPoint pixel, const TRect& desktop);

}  // namespace tileplayer::win32
