// The one place that chooses the real screen, mouse, clock and dialogs.
#pragma once

#include "main_window.h"

namespace tileplayer {

// Returns the services of a window that plays on the X server named by DISPLAY.
TFormServices MakeDesktopServices();

}  // namespace tileplayer
