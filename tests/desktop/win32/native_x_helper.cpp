// A Linux program that acts on the X server behind Wine's back, for the Windows
// tests under Wine (cmake/test-windows.sh):
//   native_x_helper move X Y                  moves the pointer, as a hand would
//   native_x_helper window X Y W H RRGGBB     shows a window of one colour until killed
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Fail(const char* text) {
  std::fprintf(stderr, "native_x_helper: %s\n", text);
  return 1;
}

int ShowWindow(Display* display, char** argv) {
  const int x = std::atoi(argv[0]);
  const int y = std::atoi(argv[1]);
  const auto width = static_cast<unsigned>(std::atoi(argv[2]));
  const auto height = static_cast<unsigned>(std::atoi(argv[3]));
  const unsigned long rgb = std::strtoul(argv[4], nullptr, 16);
  const int screen = DefaultScreen(display);
  XColor color{};
  color.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101);
  color.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101);
  color.blue = static_cast<unsigned short>((rgb & 0xFF) * 0x101);
  if (!XAllocColor(display, DefaultColormap(display, screen), &color))
    return Fail("cannot allocate the colour");
  XSetWindowAttributes attributes{};
  attributes.background_pixel = color.pixel;
  // No window manager may move it: it must lie where the test looks.
  attributes.override_redirect = True;
  const Window window =
      XCreateWindow(display, RootWindow(display, screen), x, y, width, height, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
  XMapRaised(display, window);
  XSync(display, False);
  // Said once the server has it mapped, so that the caller may go on.
  std::printf("shown\n");
  std::fflush(stdout);
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  const bool move = argc == 4 && std::strcmp(argv[1], "move") == 0;
  const bool window = argc == 7 && std::strcmp(argv[1], "window") == 0;
  if (!move && !window) return Fail("usage: native_x_helper move X Y | window X Y W H RRGGBB");
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return Fail("cannot open the X display");
  if (window) return ShowWindow(display, argv + 2);
  XTestFakeMotionEvent(display, -1, std::atoi(argv[2]), std::atoi(argv[3]), CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
