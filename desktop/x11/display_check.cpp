#include "display_check.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace tileplayer {

std::string DisplayProblem() {
  const char* name = std::getenv("DISPLAY");
  if (Display* display = XOpenDisplay(nullptr)) {
    XCloseDisplay(display);
    return {};
  }
  const std::string shown =
      (name && *name) ? "\"" + std::string(name) + "\"" : "(DISPLAY is not set)";
  return "cannot open the X display " + shown;
}

}  // namespace tileplayer
