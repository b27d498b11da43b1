#include "wayland_reachability.h"

namespace tileplayer {

std::string WaylandProblem() {
  return "QT_QPA_PLATFORM names Wayland, which Windows does not have";
}

}  // namespace tileplayer
