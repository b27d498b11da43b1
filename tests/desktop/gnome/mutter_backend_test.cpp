// The GNOME backend against a real headless mutter (tests/run-with-mutter.sh):
// a native Wayland window of the test's own read pixel for pixel and clicked,
// and the pointer moved by a session that stands for the user.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend.h"
#include "desktop_error.h"
#include "gnome_desktop.h"
#include "gnome_mouse.h"
#include "gnome_screen.h"
#include "pattern_window.h"
#include "settle_cases.h"
#include "starved_process.h"

namespace tileplayer::gnome {
std::unique_ptr<TBackend> MakeBackend();
}  // namespace tileplayer::gnome

namespace tileplayer::test {
namespace {

constexpr int MonitorWidth = 1280;
constexpr int MonitorHeight = 800;
constexpr int WindowWidth = 240;
constexpr int WindowHeight = 180;

// Every pixel of a window narrower than 256 pixels differs from every other,
// and `Tag` tells one painting from another.
TWindowPattern Tagged(std::uint32_t tag) {
  return [tag](int x, int y) {
    return 0xFF000000u | (static_cast<std::uint32_t>(x) << 16) |
           (static_cast<std::uint32_t>(y) << 8) | tag;
  };
}

bool UnderMutter() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return display != nullptr && *display != '\0' &&
         std::getenv("TILEPLAYER_TEST_MISSING") == nullptr;
}

// Returns where `Window`, painted with `Pattern`, lies on the monitor, looking
// for at most 5 s while mutter maps it. Mutter 43 may drop the frame that
// shows the window when it comes too soon after another, and sends none until
// the next change, so the window paints itself anew while it is not found.
std::optional<TPoint> FindWindow(TGnomeScreen& screen, TPatternWindow& window,
                                 const TWindowPattern& pattern) {
  QElapsedTimer waited;
  waited.start();
  const TRect whole{0, 0, screen.Width(), screen.Height()};
  while (waited.elapsed() < 5000) {
    screen.Capture(whole);
    for (int y = 0; y + 1 < whole.Bottom; ++y)
      for (int x = 0; x + 1 < whole.Right; ++x)
        if (screen.CapturedPixel(x, y) == pattern(0, 0) &&
            screen.CapturedPixel(x + 1, y) == pattern(1, 0) &&
            screen.CapturedPixel(x, y + 1) == pattern(0, 1))
          return TPoint{x, y};
    window.Repaint(pattern);
  }
  if (const char* dump = std::getenv("TILEPLAYER_TEST_DUMP")) {
    FILE* file = std::fopen(dump, "wb");
    std::fprintf(file, "P6 %d %d 255\n", whole.Right, whole.Bottom);
    for (int y = 0; y < whole.Bottom; ++y)
      for (int x = 0; x < whole.Right; ++x) {
        const std::uint32_t p = screen.CapturedPixel(x, y);
        std::fputc((p >> 16) & 0xFF, file), std::fputc((p >> 8) & 0xFF, file),
            std::fputc(p & 0xFF, file);
      }
    std::fclose(file);
  }
  return std::nullopt;
}

// Returns how many pixels of the window at `Origin` differ from `Pattern` in a
// fresh capture, and the first of them in `First`.
int Mismatches(TGnomeScreen& screen, TPoint origin, const TWindowPattern& pattern,
               std::string& first) {
  screen.Capture({origin.X, origin.Y, origin.X + WindowWidth, origin.Y + WindowHeight});
  int count = 0;
  for (int y = 0; y < WindowHeight; ++y)
    for (int x = 0; x < WindowWidth; ++x)
      if (screen.CapturedPixel(x, y) != pattern(x, y) && count++ == 0)
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") reads " +
                std::to_string(screen.CapturedPixel(x, y)) + ", not " +
                std::to_string(pattern(x, y));
  return count;
}

// A session with the test's window on its monitor, found.
class MutterBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UnderMutter()) GTEST_SKIP() << "needs tests/run-with-mutter.sh";
    FDesktop = std::make_shared<TGnomeDesktop>();
    FScreen = std::make_unique<TGnomeScreen>(FDesktop);
    FWindow = std::make_unique<TPatternWindow>(WindowWidth, WindowHeight, Tagged(0xA5));
    ASSERT_TRUE(FWindow->ShowPainted()) << "mutter did not show the test's window";
    const std::optional<TPoint> origin = FindWindow(*FScreen, *FWindow, Tagged(0xA5));
    ASSERT_TRUE(origin) << "the test's window is nowhere on the monitor";
    FOrigin = *origin;
  }

  std::shared_ptr<TGnomeDesktop> FDesktop;
  std::unique_ptr<TGnomeScreen> FScreen;
  std::unique_ptr<TPatternWindow> FWindow;
  TPoint FOrigin;
};

TEST_F(MutterBackendTest, ReadsTheMonitorsSizeAndAWindowPixelForPixel) {
  EXPECT_EQ(FScreen->Width(), MonitorWidth);
  EXPECT_EQ(FScreen->Height(), MonitorHeight);
  std::string first;
  EXPECT_EQ(Mismatches(*FScreen, FOrigin, Tagged(0xA5), first), 0) << first;
  // The same pixels through the whole-capture copy, with a wider row.
  std::vector<std::uint32_t> copy(static_cast<std::size_t>(WindowWidth + 7) * WindowHeight);
  FScreen->CopyCaptured(copy.data(), WindowWidth + 7);
  EXPECT_EQ(copy[0], Tagged(0xA5)(0, 0));
  EXPECT_EQ(copy[static_cast<std::size_t>(WindowHeight - 1) * (WindowWidth + 7) + WindowWidth - 1],
            Tagged(0xA5)(WindowWidth - 1, WindowHeight - 1));
  EXPECT_THROW(FScreen->CopyCaptured(copy.data(), WindowWidth - 1), TDesktopError);
}

TEST_F(MutterBackendTest, ReadsBlackOffTheMonitor) {
  struct TCase {
    TRect Area;
    int OnLeft, OnTop, OnRight, OnBottom;  // the part on the monitor, capture-local
  };
  const TCase cases[] = {
      {{-6, -4, 10, 10}, 6, 4, 16, 14},
      {{MonitorWidth - 3, MonitorHeight - 5, MonitorWidth + 9, MonitorHeight + 2}, 0, 0, 3, 5},
      {{MonitorWidth + 10, 20, MonitorWidth + 30, 40}, 0, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    FScreen->Capture(c.Area);
    for (int y = 0; y < c.Area.Bottom - c.Area.Top; ++y)
      for (int x = 0; x < c.Area.Right - c.Area.Left; ++x) {
        const bool on = x >= c.OnLeft && x < c.OnRight && y >= c.OnTop && y < c.OnBottom;
        if (!on) {
          ASSERT_EQ(FScreen->CapturedPixel(x, y), 0xFF000000u) << x << ", " << y;
        }
      }
  }
}

// Mutter sends a frame only once it has drawn a change: a capture right after
// the window's repaint must wait for that frame rather than read the one before.
TEST_F(MutterBackendTest, ReadsAFrameMadeAfterItAsked) {
  for (std::uint32_t tag : {0x3Cu, 0xA5u, 0x3Cu, 0x5Au}) {
    FWindow->Repaint(Tagged(tag));
    std::string first;
    EXPECT_EQ(Mismatches(*FScreen, FOrigin, Tagged(tag), first), 0)
        << "tag " << tag << ": " << first;
  }
}

// Mutter fades a new window in over several frames. A busy Mutter may leave
// the last of them out of the stream, and the monitor then stays still: a
// capture must still read the window as it stands, not half faded; so must a
// settled capture, which reads only frames newer than its first.
TEST_F(MutterBackendTest, ReadsAWindowShownWhileMutterWasBusy) {
  const pid_t mutter = testing::TStarvedProcess::FromEnvironment("TILEPLAYER_MUTTER_PID");
  if (mutter <= 0) GTEST_SKIP() << "needs mutter's pid in TILEPLAYER_MUTTER_PID";
  const TRect whole{0, 0, FScreen->Width(), FScreen->Height()};
  TSystemClock clock;
  struct TCase {
    const char* Name;
    int Attempts;
    std::function<void()> Capture;
  };
  const TCase cases[] = {
      {"a capture", 3, [&] { FScreen->Capture(whole); }},
      {"a settled capture", 1,
       [&] {
         EXPECT_EQ(FScreen->CaptureSettled(whole, {{}, false, 10000}, clock, [] { return false; }),
                   TSettleOutcome::Settled);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (std::uint32_t tag : {0x11u, 0x22u, 0x33u, 0x44u, 0x55u}) {
      TPatternWindow window(WindowWidth, WindowHeight, Tagged(tag));
      {
        const testing::TStarvedProcess starved(mutter, std::chrono::milliseconds(20),
                                               std::chrono::milliseconds(10));
        ASSERT_TRUE(window.ShowPainted());
        ProcessEventsFor(1000);
      }
      bool found = false;
      for (int attempt = 0; attempt < c.Attempts && !found; ++attempt) {
        c.Capture();
        for (int y = 0; y + 1 < whole.Bottom && !found; ++y)
          for (int x = 0; x + 1 < whole.Right && !found; ++x)
            found = FScreen->CapturedPixel(x, y) == Tagged(tag)(0, 0) &&
                    FScreen->CapturedPixel(x + 1, y + 1) == Tagged(tag)(1, 1);
      }
      EXPECT_TRUE(found) << "window " << tag << " never read as it stands";
    }
  }
}

// Mutter sends a frame only once the monitor has changed: the square has
// settled when none has come for a while, whatever changes elsewhere.
TEST_F(MutterBackendTest, SettlesOnTheStreamsFrames) {
  // The window's left half is the square, its right half changes elsewhere.
  constexpr int Half = WindowWidth / 2;
  const TRect square{FOrigin.X, FOrigin.Y, FOrigin.X + Half, FOrigin.Y + WindowHeight};
  int squarePicture = 0;
  int elsewherePicture = 1;
  const auto pattern = [&](int x, int) {
    return testing::SettlePictureColor(x < Half ? squarePicture : elsewherePicture);
  };
  testing::ExpectSettledCaptures(
      *FScreen, square,
      [&](int picture) {
        squarePicture = picture;
        FWindow->Repaint(pattern);
      },
      [&](int picture) {
        elsewherePicture = picture;
        FWindow->Repaint(pattern);
      });
}

TEST_F(MutterBackendTest, ClicksLandOnceAtTheIntendedPoint) {
  TGnomeMouse mouse(FDesktop);
  // The window shares this thread: it takes the new pointer in only while the
  // test lets it run, as a game does on its own. Mutter makes the pointer only
  // when a request needs it, and a first click that made it would be lost.
  ProcessEventsFor(300);
  const TPoint points[] = {{120, 90}, {1, 1}, {WindowWidth - 2, WindowHeight - 2}, {37, 151}};
  for (const TPoint& p : points) {
    mouse.ClickAt(FOrigin.X + p.X, FOrigin.Y + p.Y);
    std::vector<TButtonEvent> events;
    QElapsedTimer waited;
    waited.start();
    while (events.size() < 2 && waited.elapsed() < 3000) {
      ProcessEventsFor(10);
      for (const TButtonEvent& e : FWindow->TakeEvents()) events.push_back(e);
    }
    ProcessEventsFor(100);
    for (const TButtonEvent& e : FWindow->TakeEvents()) events.push_back(e);
    ASSERT_EQ(events.size(), 2u) << "at " << p.X << ", " << p.Y;
    EXPECT_TRUE(events[0].Pressed);
    EXPECT_FALSE(events[1].Pressed);
    for (const TButtonEvent& e : events) {
      EXPECT_EQ(e.Button, static_cast<int>(Qt::LeftButton));
      EXPECT_EQ(e.X, p.X);
      EXPECT_EQ(e.Y, p.Y);
    }
  }
}

TEST_F(MutterBackendTest, TellsTheUsersPointerFromItsOwnClicks) {
  TGnomeMouse mouse(FDesktop);
  mouse.ClickAt(FOrigin.X + 20, FOrigin.Y + 20);
  ProcessEventsFor(100);
  EXPECT_FALSE(mouse.UserInputSinceMark()) << "its own click read as the user's";
  mouse.ClickAt(FOrigin.X + 60, FOrigin.Y + 30);
  EXPECT_FALSE(mouse.UserInputSinceMark()) << "its own click read as the user's";

  // A session of its own stands for the user's hand on the pointer.
  TGnomeDesktop user;
  user.Session.MovePointer(FOrigin.X + 200, FOrigin.Y + 150);
  QElapsedTimer waited;
  waited.start();
  while (!mouse.UserInputSinceMark() && waited.elapsed() < 2000) ProcessEventsFor(10);
  EXPECT_TRUE(mouse.UserInputSinceMark());
  mouse.Mark();
  EXPECT_FALSE(mouse.UserInputSinceMark());
}

TEST(MutterBackendDescriptionTest, NamesItselfAndFindsBoardsOnTheScreen) {
  if (!UnderMutter()) GTEST_SKIP() << "needs tests/run-with-mutter.sh";
  const std::unique_ptr<TBackend> backend = gnome::MakeBackend();
  EXPECT_STREQ(backend->Name(), "gnome");
  EXPECT_STREQ(backend->ToolkitPlatform(), "wayland");
  EXPECT_FALSE(backend->KnowsWindowPlaces());
  EXPECT_EQ(backend->StartProblem(), "");
  // The screen and the mouse of one backend share one session.
  const std::unique_ptr<TScreenSource> screen = backend->CreateScreen();
  const std::unique_ptr<TMouse> mouse = backend->CreateMouse();
  EXPECT_EQ(screen->Width(), MonitorWidth);
}

// On a busy machine mutter links a screen cast and paints its first frame
// late: the stream must be left to come up rather than be started over.
TEST(MutterBackendStartTest, OpensTheScreenCastThoughMutterRunsLate) {
  if (!UnderMutter()) GTEST_SKIP() << "needs tests/run-with-mutter.sh";
  const pid_t mutter = testing::TStarvedProcess::FromEnvironment("TILEPLAYER_MUTTER_PID");
  if (mutter <= 0) GTEST_SKIP() << "needs mutter's pid in TILEPLAYER_MUTTER_PID";
  std::optional<TGnomeDesktop> desktop;
  {
    const testing::TStarvedProcess starved(mutter, std::chrono::milliseconds(30),
                                           std::chrono::milliseconds(10));
    try {
      desktop.emplace();
    } catch (const TDesktopError& error) {
      ADD_FAILURE() << error.what();
    }
  }
}

// A mutter that was killed leaves its socket behind, refusing: Qt then ends
// the player with a line of its own unless the backend tells it broke.
TEST(MutterBackendDescriptionTest, TellsWhenTheCompositorNoLongerAnswers) {
  if (!UnderMutter()) GTEST_SKIP() << "needs tests/run-with-mutter.sh";
  const std::unique_ptr<TBackend> backend = gnome::MakeBackend();
  EXPECT_FALSE(backend->ConnectionBroken(nullptr));

  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string stale = runtime + "/tileplayer-test-gone";
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", stale.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);
  const std::string display = std::getenv("WAYLAND_DISPLAY");
  for (const std::string& gone :
       {std::string("tileplayer-test-gone"), stale, std::string("tileplayer-test-never-there")}) {
    setenv("WAYLAND_DISPLAY", gone.c_str(), 1);
    EXPECT_TRUE(backend->ConnectionBroken(nullptr)) << "WAYLAND_DISPLAY=" << gone;
  }
  setenv("WAYLAND_DISPLAY", display.c_str(), 1);
  unlink(stale.c_str());
  EXPECT_FALSE(backend->ConnectionBroken(nullptr));
}

// Run by CTest with one piece of the session left out, named by
// TILEPLAYER_TEST_MISSING: the line the user gets, from the start-up check and
// from the first capture.
TEST(MissingPieceTest, NamesThePieceInOneLine) {
  const char* missing = std::getenv("TILEPLAYER_TEST_MISSING");
  if (missing == nullptr) GTEST_SKIP() << "run with a piece of the session missing";
  struct TCase {
    std::string Piece;
    std::string Startup;  // empty: the start-up check cannot see it
    std::string Capture;
  };
  const TCase cases[] = {
      {"bus", "cannot reach the session bus (DBUS_SESSION_BUS_ADDRESS=",
       "cannot reach the session bus (DBUS_SESSION_BUS_ADDRESS="},
      {"mutter",
       "org.gnome.Mutter.ScreenCast is not on the session bus; this is not a GNOME session",
       "org.gnome.Mutter.ScreenCast is not on the session bus"},
      {"pipewire", "", "PipeWire is not running in this session (cannot connect to "},
  };
  const std::unique_ptr<TBackend> backend = gnome::MakeBackend();
  for (const TCase& c : cases) {
    if (c.Piece != missing) continue;
    const std::string startup = backend->StartProblem();
    if (c.Startup.empty())
      EXPECT_EQ(startup, "");
    else
      EXPECT_NE(startup.find(c.Startup), std::string::npos) << startup;
    try {
      backend->CreateScreen();
      ADD_FAILURE() << "the screen opened without " << missing;
    } catch (const TDesktopError& error) {
      const std::string text = error.what();
      EXPECT_NE(text.find(c.Capture), std::string::npos) << text;
      EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
    return;
  }
  FAIL() << "no case for TILEPLAYER_TEST_MISSING=" << missing;
}

}  // namespace
}  // namespace tileplayer::test
