#include "wayland_reachability.h"

#include "wayland_socket.h"

namespace tileplayer {

std::string WaylandProblem() {
  const std::string problem = ProbeWaylandSocket().Problem;
  return problem.empty() ? problem : "QT_QPA_PLATFORM names Wayland, but " + problem;
}

}  // namespace tileplayer
