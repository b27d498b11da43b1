// Synthesised clicks on the test server, watched from a window of the test's own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "desktop_error.h"
#include "desktop_test_support.h"
#include "private_x_server.h"
#include "test_window.h"
#include "xtest_mouse.h"

namespace tileplayer {
namespace {

using testing::TButtonEvent;
using testing::TTestWindow;

TEST(XTestMouseTest, ClickMovesThePointerThereAndPressesAndReleasesButtonOneOnce) {
  const TRect area{200, 150, 300, 230};
  TTestWindow window(area);
  TXTestMouse mouse;
  const struct {
    int X;
    int Y;
    bool OnWindow;
  } cases[] = {
      {200, 150, true},  {250, 190, true},  {299, 229, true},
      {300, 190, false}, {250, 230, false}, {199, 149, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("click at (" + std::to_string(c.X) + ", " + std::to_string(c.Y) + ")");
    window.TakeButtonEvents();
    mouse.ClickAt(c.X, c.Y);
    EXPECT_EQ(mouse.CursorPos(), (TPoint{c.X, c.Y}));
    const std::vector<TButtonEvent> events = window.TakeButtonEvents();
    if (!c.OnWindow) {
      EXPECT_TRUE(events.empty()) << events.size() << " events on the window";
      continue;
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Type, ButtonPress);
    EXPECT_EQ(events[1].Type, ButtonRelease);
    for (const TButtonEvent& event : events) {
      EXPECT_EQ(event.Button, 1u);
      // Where the press happened shows that the pointer had moved before it.
      EXPECT_EQ(event.RootX, c.X);
      EXPECT_EQ(event.RootY, c.Y);
    }
  }
}

TEST(XTestMouseTest, OnASecondScreenClicksLandThereThoughThePointerIsOnTheFirst) {
  // The server puts the pointer on its first screen; the player runs on the second.
  testing::TPrivateXServer server({"-screen", "1", "640x480x24"});
  const testing::TScopedEnvironment second("DISPLAY", server.Name() + ".1");
  const TRect area{100, 100, 200, 200};
  TTestWindow window(area);
  TXTestMouse mouse;
  mouse.ClickAt(150, 120);
  const std::vector<TButtonEvent> events = window.TakeButtonEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Type, ButtonPress);
  EXPECT_EQ(events[1].Type, ButtonRelease);
  EXPECT_EQ(events[0].RootX, 150);
  EXPECT_EQ(events[0].RootY, 120);
  EXPECT_EQ(mouse.CursorPos(), (TPoint{150, 120}));
}

}  // namespace
}  // namespace tileplayer
