// A Linux program the Windows tests start under Wine: moves the X pointer to
// (X, Y) through XTest, as a user's hand would, behind Wine's back.
//   native_pointer_move X Y
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: native_pointer_move X Y\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "native_pointer_move: cannot open the X display\n");
    return 1;
  }
  XTestFakeMotionEvent(display, -1, std::atoi(argv[1]), std::atoi(argv[2]), CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
