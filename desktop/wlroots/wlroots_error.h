// The failures of the wlroots backend: those of its Wayland connection.
#pragma once

#include "wayland_error.h"

namespace tileplayer {

using TWlrootsError = TWaylandError;

}  // namespace tileplayer
