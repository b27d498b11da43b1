// A build without the GNOME backend: the demo has no way to click or look on
// mutter.
#include "driver_error.h"
#include "gnome_hands.h"

namespace tiledemo {

std::unique_ptr<TGnomeHands> OpenGnomeHands() {
  throw TDriverError(
      "this build has no GNOME backend; install libpipewire-0.3-dev and configure with "
      "-DTILEPLAYER_GNOME=ON");
}

}  // namespace tiledemo
