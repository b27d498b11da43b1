// A build without the wlroots backend: the demo has no way to click or look
// on sway.
#include "driver_error.h"
#include "sway_desktop.h"

namespace tiledemo {

std::unique_ptr<TDemoHands> OpenWlrootsHands(const std::string&) {
  throw TDriverError(
      "this build has no wlroots backend; install libwayland-dev, libwayland-bin, "
      "wayland-protocols and plasma-wayland-protocols and configure with -DTILEPLAYER_WLROOTS=ON");
}

}  // namespace tiledemo
