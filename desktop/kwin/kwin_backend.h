// The KWin backend's factory, for the tests that reach the backend as the
// program does; the generated backend table declares it for itself.
#pragma once

#include <memory>

#include "backend.h"

namespace tileplayer::kwin {

// Returns the backend for KDE Plasma's compositor, which connects to KWin only
// when asked for its start-up problem, screen or mouse.
std::unique_ptr<TBackend> MakeBackend();

}  // namespace tileplayer::kwin
