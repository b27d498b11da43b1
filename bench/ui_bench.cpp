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
#include "desktop_canvas.h"
#include "desktop_error.h"
#include "main_window.h"
#include "pixel_picture.h"
#include "run_fakes.h"
#include "window_queries.h"
#include "x_display.h"

namespace {

using TSteadyClock = std::chrono::steady_clock;

// Returns whether the marker at the first cell centre differs from the plain
// background beside it: the window has been painted.
bool MarkersPainted(const tileplayer::TXDisplay& display, tileplayer::TDesktopCanvas& screen,
                    unsigned long window) {
  if (!tileplayer::IsViewableWindow(display, window)) return false;
  const auto origin = tileplayer::ClientOrigin(display, window);
  if (!origin) return false;
  tileplayer::TPixelPicture corner(40, 40);
  screen.CopyRect({origin->X, origin->Y, origin->X + 40, origin->Y + 40}, corner.Bits(),
                  corner.Width());
  return corner.GetPixel(19, 19) != corner.GetPixel(30, 30);
}

// Starts `program` and returns the milliseconds until its window shows its markers.
double StartupMilliseconds(const tileplayer::TXDisplay& display, tileplayer::TDesktopCanvas& screen,
                           const std::string& program) {
  const auto start = TSteadyClock::now();
  const pid_t child = fork();
  if (child == 0) {
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  double elapsed = -1;
  while (TSteadyClock::now() - start < std::chrono::seconds(10)) {
    const auto window = tileplayer::FindWindowByTitle(display, "Form1", child);
    if (window && MarkersPainted(display, screen, *window)) {
      elapsed = std::chrono::duration<double, std::milli>(TSteadyClock::now() - start).count();
      break;
    }
    usleep(1000);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  return elapsed;
}

void ReportStartup(const std::string& program) {
  std::vector<double> runs;
  try {
    const tileplayer::TXDisplay display("");
    tileplayer::TDesktopCanvas screen;
    for (int i = 0; i < 7; ++i) runs.push_back(StartupMilliseconds(display, screen, program));
  } catch (const tileplayer::TDesktopError& error) {
    std::printf("startup to first painted window: skipped (%s)\n", error.what());
    return;
  }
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
// and an event list of those slices would be counted in the figures. Its time
// passes only in its waits.
class TNoWaitClock final : public tileplayer::TClock {
 public:
  void Sleep(int milliseconds) override { FNow += milliseconds; }
  std::int64_t NowMs() override { return FNow; }

 private:
  std::int64_t FNow = 0;
};

void ReportRunMemory(int argc, char** argv) {
  using namespace tileplayer;
  using namespace tileplayer::testing;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  constexpr int Passes = 1000;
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
    screen->Boards.assign(Passes - 1, Uniform(MakeColor(0, 0, 255)));
    const long before = StatusKilobytes("VmRSS:");
    const auto start = TSteadyClock::now();
    form.Button1Click();
    const double seconds = std::chrono::duration<double>(TSteadyClock::now() - start).count();
    const long after = StatusKilobytes("VmRSS:");
    const long peak = StatusKilobytes("VmHWM:");
    const int lines = form.Memo1->document()->blockCount();
    std::cout.clear();
    std::printf(
        "run of %d passes on a fake clock: %d log lines kept, %.2f s, resident %ld MB "
        "(before %ld MB, peak %ld MB; target <= 80 MB)\n",
        Passes, lines, seconds, after / 1024, before / 1024, peak / 1024);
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
