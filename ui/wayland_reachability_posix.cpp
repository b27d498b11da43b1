/*
 * Probes the Wayland socket anew on each call, passing on only the problem text.
 */
#include "wayland_reachability.h"

#include "wayland_socket.h"

namespace tileplayer {

std::string WaylandProblem() { return ProbeWaylandSocket().Problem; }

}  // namespace tileplayer
