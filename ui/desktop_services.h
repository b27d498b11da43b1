// The one place that wires the window to the real screen, mouse, clock and dialogs.
#pragma once

#include <memory>

#include "backend.h"
#include "main_window.h"

namespace tileplayer {

// Returns the backend this session calls for (see LoadBackend). Throws
// TDesktopError naming the choices or what is missing when there is none.
std::shared_ptr<const TBackend> LoadDesktopBackend();

// Returns the services of a window that plays through `backend`.
TFormServices MakeDesktopServices(std::shared_ptr<const TBackend> backend);

// Returns the services of a window that plays through the backend this session
// calls for. Throws TDesktopError when there is none.
TFormServices MakeDesktopServices();

}  // namespace tileplayer
