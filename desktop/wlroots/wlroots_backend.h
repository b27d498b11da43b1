// The wlroots backend's factory, for the tests that reach the backend as the
// program does; the generated backend table declares it for itself.
#pragma once

#include <memory>

#include "backend.h"

namespace tileplayer::wlroots {

// Returns the backend for wlroots compositors, which connects to
// $WAYLAND_DISPLAY only when asked for its start-up problem, screen or mouse.
std::unique_ptr<TBackend> MakeBackend();

}  // namespace tileplayer::wlroots
