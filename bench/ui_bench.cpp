// Figures for the window and the run that Google Benchmark cannot take well:
// the time from starting `tileplayer` to its first painted window, and the
// memory a long run holds with every log line kept.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "board_grid.h"
#include "main_window.h"
#include "run_fakes.h"

// Xlib comes after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

// Returns the window titled `title` below `window`, searching depth first.
Window FindWindowNamed(Display* display, Window window, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    if (match) return window;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i)
    found = FindWindowNamed(display, children[i], title);
  if (children) XFree(children);
  return found;
}

// Returns whether the marker at the first cell centre differs from the plain
// background beside it: the window has been painted.
bool MarkersPainted(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
    return false;
  XImage* image = XGetImage(display, window, 0, 0, 40, 40, AllPlanes, ZPixmap);
  if (!image) return false;
  const bool painted = XGetPixel(image, 19, 19) != XGetPixel(image, 30, 30);
  XDestroyImage(image);
  return painted;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Starts `program` and returns the milliseconds until its window shows its markers.
double StartupMilliseconds(Display* display, const std::string& program) {
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  double elapsed = -1;
  while (Clock::now() - start < std::chrono::seconds(10)) {
    const Window window = FindWindowNamed(display, DefaultRootWindow(display), "Form1");
    if (window && MarkersPainted(display, window)) {
      elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
    usleep(1000);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  return elapsed;
}

void ReportStartup(const std::string& program) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::printf("startup to first painted window: skipped (no X display)\n");
    return;
  }
  XSetErrorHandler(IgnoreErrors);
  std::vector<double> runs;
  for (int i = 0; i < 7; ++i) runs.push_back(StartupMilliseconds(display, program));
  XCloseDisplay(display);
  std::sort(runs.begin(), runs.end());
  std::printf(
      "startup to first painted window: median %.0f ms, best %.0f ms, worst %.0f ms "
      "(target <= 300 ms)\n",
      runs[runs.size() / 2], runs.front(), runs.back());
}

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  return -1;
}

class TQuietMessage final : public tileplayer::TMessage {
 public:
  void Show(const std::string&) override {}
};

// Waits without time or record: the window wakes between slices of every wait,
// and an event list of those slices would be counted in the figures.
class TNoWaitClock final : public tileplayer::TClock {
 public:
  void Sleep(int) override {}
};

void ReportRunMemory(int argc, char** argv) {
  using namespace tileplayer;
  using namespace tileplayer::testing;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  constexpr int kPasses = 1000;
  TEvents events;
  TFakeScreen* screen = nullptr;
  TFormServices services;
  services.CreateDesktopCanvas = [&] {
    auto s = std::make_unique<TFakeScreen>(events);
    screen = s.get();
    return s;
  };
  services.CreateMouse = [&] { return std::make_unique<TFakeMouse>(events); };
  services.Clock = std::make_unique<TNoWaitClock>();
  services.Message = std::make_unique<TQuietMessage>();
  // The log also goes to standard output; keep the figures readable.
  std::cout.setstate(std::ios::badbit);
  {
    TForm1 form(std::move(services));
    form.show();
    screen->Boards.assign(kPasses - 1, Uniform(MakeColor(0, 0, 255)));
    const long before = StatusKilobytes("VmRSS:");
    const auto start = Clock::now();
    form.Button1Click();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long after = StatusKilobytes("VmRSS:");
    const long peak = StatusKilobytes("VmHWM:");
    const int lines = form.Memo1->document()->blockCount();
    std::cout.clear();
    std::printf(
        "run of %d passes on a fake clock: %d log lines kept, %.2f s, resident %ld MB "
        "(before %ld MB, peak %ld MB; target <= 80 MB)\n",
        kPasses, lines, seconds, after / 1024, before / 1024, peak / 1024);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string self(argv[0]);
  const std::string program = self.substr(0, self.rfind('/') + 1) + "tileplayer";
  if (std::getenv("DISPLAY")) ReportStartup(program);
  ReportRunMemory(argc, argv);
  return 0;
}
