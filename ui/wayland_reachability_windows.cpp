/*
 * Gives a fixed, non-empty reason without probing, so Wayland always counts as unreachable.
 */
#include "wayland_reachability.h"

namespace tileplayer {

std::string WaylandProblem() { return "Windows has no Wayland compositor"; }

}  // namespace tileplayer
