/*
 * Tries the default X display by opening and at once closing a connection; an unset or empty
 * DISPLAY is reported without quotes.
 */
#include "display_check.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace tileplayer {

std::string DisplayProblem() {
  if (Display* display = XOpenDisplay(nullptr)) {
    XCloseDisplay(display);
    return {};
  }
  const char* name = std::getenv("DISPLAY");
  const std::string shown =
      (name && *name) ? "\"" + std::string(name) + "\"" : "(DISPLAY is not set)";
  return "cannot open the X display " + shown;
}

}  // namespace tileplayer
