// Clicks on a real headless KWin as an XWayland window of the test's own
// receives them. Xwayland reads KWin's events on its own, as a game does, so
// the first click of a new device shows whether it waited long enough.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "kwin_desktop.h"
#include "kwin_mouse.h"
#include "kwin_screen.h"
#include "kwin_session.h"
// Xlib's macros last, after Qt's and GoogleTest's headers, which they break.
#include "test_window.h"

namespace tileplayer::test {
namespace {

using tileplayer::testing::TButtonEvent;
using tileplayer::testing::TTestWindow;

constexpr TColor Red = MakeColor(255, 0, 0);

class TKwinXwaylandTest : public TKwinTest {
 protected:
  void SetUp() override {
    TKwinTest::SetUp();
    if (IsSkipped()) return;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
      GTEST_SKIP() << "no Xwayland: run under tests/run-with-kwin.sh --xwayland";
  }

  // Shows a window over `area`, painted: KWin sends no input to a window that
  // has drawn nothing yet. Returns once KWin shows it.
  static std::unique_ptr<TTestWindow> ShowWindow(const TRect& area) {
    auto window = std::make_unique<TTestWindow>(area);
    window->Fill(area, Red);
    TKwinScreen screen(std::make_shared<TKwinDesktop>());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      screen.Capture(area);
      const std::uint32_t red = 0xFFFF0000u;
      if (screen.CapturedPixel(0, 0) == red &&
          screen.CapturedPixel(area.Right - area.Left - 1, area.Bottom - area.Top - 1) == red)
        return window;
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "KWin did not show the XWayland window within 5 s";
        return window;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Expects exactly one press and one release of the left button at (x, y), as
  // `window` receives them: waits for them, then a moment longer for any more.
  static void ExpectOneClick(TTestWindow& window, TPoint point) {
    std::vector<TButtonEvent> events;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (events.size() < 2 && std::chrono::steady_clock::now() < deadline) {
      for (const TButtonEvent& event : window.TakeButtonEvents()) events.push_back(event);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (const TButtonEvent& event : window.TakeButtonEvents()) events.push_back(event);
    ASSERT_EQ(events.size(), 2u) << "one press and one release";
    EXPECT_EQ(events[0].Type, ButtonPress);
    EXPECT_EQ(events[1].Type, ButtonRelease);
    for (const TButtonEvent& event : events) {
      EXPECT_EQ(event.Button, 1u);
      EXPECT_EQ(event.RootX, point.X);
      EXPECT_EQ(event.RootY, point.Y);
    }
  }
};

TEST_F(TKwinXwaylandTest, ClicksLandOnceExactlyWhereAsked) {
  const TRect area{300, 200, 700, 600};
  const std::unique_ptr<TTestWindow> window = ShowWindow(area);
  TKwinMouse mouse(std::make_shared<TKwinDesktop>());
  const TPoint points[] = {{area.Left + CellCenter(1), area.Top + CellCenter(1)},
                           {area.Left + CellCenter(10), area.Top + CellCenter(4)},
                           {area.Right - 1, area.Bottom - 1},
                           {area.Right - 1, area.Bottom - 1}};
  for (const TPoint& point : points) {
    SCOPED_TRACE(::testing::Message() << "click at (" << point.X << ", " << point.Y << ")");
    mouse.ClickAt(point.X, point.Y);
    ExpectOneClick(*window, point);
  }
}

TEST_F(TKwinXwaylandTest, TheFirstClickOfANewMouseLands) {
  const TRect area{OutputWidth + 100, 100, OutputWidth + 500, 500};
  const std::unique_ptr<TTestWindow> window = ShowWindow(area);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(::testing::Message() << "mouse " << round + 1);
    // A connection of its own each time, as a program starting anew has, and
    // a click at once.
    TKwinMouse mouse(std::make_shared<TKwinDesktop>());
    const TPoint point{area.Left + 10 + round, area.Top + 20};
    mouse.ClickAt(point.X, point.Y);
    ExpectOneClick(*window, point);
  }
}

}  // namespace
}  // namespace tileplayer::test
