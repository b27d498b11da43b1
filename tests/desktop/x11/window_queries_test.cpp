// The window queries that the player, the demo and the benchmarks share, on a
// real X server: with a window manager when TILEPLAYER_TEST_WM is set, on a
// bare server otherwise.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "window_queries.h"
#include "x_display.h"

namespace tileplayer {
namespace {

bool HaveWindowManager() { return std::getenv("TILEPLAYER_TEST_WM") != nullptr; }

bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 300; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A top-level window of the test's own connection, titled as asked, which a
// window manager may frame and place as it likes.
class TTitledWindow {
 public:
  // Shows a 120 x 80 window at (`x`, `y`) titled `title`; `utf8` sets _NET_WM_NAME
  // too, with WM_NAME left as `legacyTitle`. `pid` goes into _NET_WM_PID unless 0.
  TTitledWindow(const std::string& title, int x, int y, pid_t pid = getpid(), bool utf8 = false,
                const std::string& legacyTitle = "")
      : FDisplay("") {
    Display* display = FDisplay.Handle();
    FWindow = XCreateSimpleWindow(display, FDisplay.Root(), x, y, 120, 80, 0, 0, 0);
    XStoreName(display, FWindow, (utf8 ? legacyTitle : title).c_str());
    if (utf8) {
      XChangeProperty(display, FWindow, XInternAtom(display, "_NET_WM_NAME", False),
                      XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(title.data()),
                      static_cast<int>(title.size()));
    }
    if (pid != 0) {
      const long property = pid;
      XChangeProperty(display, FWindow, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(&property), 1);
    }
    // Asks the window manager to keep the place, as a program that remembers
    // its window's place does.
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(display, FWindow, &hints);
    XMapWindow(display, FWindow);
    FDisplay.Sync("showing the titled window");
  }
  ~TTitledWindow() {
    if (FWindow != 0) Destroy();
  }
  TTitledWindow(const TTitledWindow&) = delete;
  TTitledWindow& operator=(const TTitledWindow&) = delete;

  unsigned long Id() const { return FWindow; }
  void Destroy() {
    XDestroyWindow(FDisplay.Handle(), FWindow);
    FDisplay.Sync("destroying the titled window");
    FWindow = 0;
  }

 private:
  TXDisplay FDisplay;
  Window FWindow = 0;
};

class WindowQueriesTest : public ::testing::Test {
 protected:
  TXDisplay FDisplay{""};
};

TEST_F(WindowQueriesTest, FindsAWindowByItsTitleAndOwner) {
  TTitledWindow plain("plain title", 40, 40);
  TTitledWindow utf8("ünïcode title", 60, 60, getpid(), true, "legacy title");
  TTitledWindow stranger("plain title", 80, 80, getpid() + 1);
  // The search walks the whole tree, mapped or not, so it need not wait for a
  // window manager that under load can take seconds to map a new window; it
  // waits only so that a manager's reparenting is likely to be under way.
  WaitFor([&] { return IsViewableWindow(FDisplay, plain.Id()); });

  EXPECT_EQ(FindWindowByTitle(FDisplay, "plain title", getpid()), plain.Id());
  EXPECT_EQ(FindWindowByTitle(FDisplay, "plain title", getpid() + 1), stranger.Id());
  // _NET_WM_NAME wins over WM_NAME.
  EXPECT_EQ(FindWindowByTitle(FDisplay, "ünïcode title"), utf8.Id());
  EXPECT_EQ(FindWindowByTitle(FDisplay, "legacy title"), std::nullopt);
  EXPECT_EQ(FindWindowByTitle(FDisplay, "plain"), std::nullopt);
  EXPECT_EQ(FindWindowByTitle(FDisplay, "no such window"), std::nullopt);
}

TEST_F(WindowQueriesTest, ClientOriginAndFrameAgreeWithTheWindowManager) {
  TTitledWindow window("framed", 150, 120);
  ASSERT_TRUE(WaitFor([&] { return IsViewableWindow(FDisplay, window.Id()); }));
  EXPECT_EQ(HasWindowManager(FDisplay), HaveWindowManager());
  if (!HaveWindowManager()) {
    EXPECT_EQ(ClientOrigin(FDisplay, window.Id()), (TPoint{150, 120}));
    EXPECT_EQ(FrameExtents(FDisplay, window.Id()), std::nullopt);
    return;
  }
  ASSERT_TRUE(WaitFor([&] { return FrameExtents(FDisplay, window.Id()).has_value(); }));
  const TFrameExtents frame = *FrameExtents(FDisplay, window.Id());
  EXPECT_GT(frame.Top, 0) << "a title bar";
  // The client area lies inside the frame; wherever the window manager put
  // the frame, the origin is the frame's corner plus its left and top widths.
  const std::optional<TPoint> origin = ClientOrigin(FDisplay, window.Id());
  ASSERT_TRUE(origin.has_value());
  EXPECT_GE(origin->X, frame.Left);
  EXPECT_GE(origin->Y, frame.Top);
  // The raw query on a connection that is not a TXDisplay gives the same.
  EXPECT_EQ(ClientOriginOnScreen(FDisplay.Handle(), window.Id()), origin);
  EXPECT_EQ(IsShownByServer(FDisplay.Handle(), window.Id()), true);
}

TEST_F(WindowQueriesTest, MovingAWindowShiftsItsInsideByThatMuch) {
  // A window manager holds a managed window in a frame of its own and places
  // it as it likes; the move is for bare servers.
  if (HaveWindowManager()) GTEST_SKIP() << "moves are the window manager's under one";
  TTitledWindow window("moved", 150, 120);
  ASSERT_TRUE(WaitFor([&] { return IsViewableWindow(FDisplay, window.Id()); }));
  const struct {
    int Dx;
    int Dy;
  } moves[] = {{37, -21}, {-150, 0}, {0, 300}};
  TPoint wanted{150, 120};
  for (const auto& move : moves) {
    ASSERT_TRUE(MoveWindowBy(FDisplay, window.Id(), move.Dx, move.Dy));
    wanted = {wanted.X + move.Dx, wanted.Y + move.Dy};
    EXPECT_EQ(ClientOrigin(FDisplay, window.Id()), wanted);
  }
}

TEST_F(WindowQueriesTest, AWindowThatHasGoneIsNoErrorAndNothingToFind) {
  TTitledWindow window("short-lived", 40, 40);
  const unsigned long id = window.Id();
  window.Destroy();
  EXPECT_EQ(ClientOrigin(FDisplay, id), std::nullopt);
  EXPECT_FALSE(IsViewableWindow(FDisplay, id));
  EXPECT_EQ(FrameExtents(FDisplay, id), std::nullopt);
  EXPECT_EQ(FindWindowByTitle(FDisplay, "short-lived"), std::nullopt);
  EXPECT_FALSE(MoveWindowBy(FDisplay, id, 5, 5));
  // The connection is still good after the refused requests.
  EXPECT_NO_THROW(FDisplay.Sync("after queries on a gone window"));
}

TEST(WindowQueriesWithoutDisplay, RawQueriesWithoutAConnectionSayNothing) {
  EXPECT_EQ(ClientOriginOnScreen(nullptr, 1), std::nullopt);
  EXPECT_EQ(IsShownByServer(nullptr, 1), std::nullopt);
  SyncWithServer(nullptr);
}

}  // namespace
}  // namespace tileplayer
