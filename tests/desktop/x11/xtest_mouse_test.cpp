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
  // The window covers x 200 to 299 and y 150 to 229, since the right and bottom of the rectangle
  // lie just outside it: (299, 229) is its last pixel, while x = 300 or y = 230 alone already
  // misses.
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
    // Empties the queue first, so that events left from an earlier case can't be counted as this
    // click's.
    window.TakeButtonEvents();
    mouse.ClickAt(c.X, c.Y);
    EXPECT_EQ(mouse.CursorPos(), (TPoint{c.X, c.Y}));
    const std::vector<TButtonEvent> events = window.TakeButtonEvents();
    if (!c.OnWindow) {
      EXPECT_TRUE(events.empty()) << events.size() << " events on the window";
      continue;
    }
    // Fatal on a wrong count, because the lines below index both events; in this loop it also ends
    // the remaining cases.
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

// The pointer rests at (10, 10), outside the window, before the drag starts, so the press position
// can only come from the later move to (210, 160).
TEST(XTestMouseTest, AMoveClicksNothingAndAHeldButtonGoesDownAndUpWhereThePointerIs) {
  const TRect area{200, 150, 300, 230};
  TTestWindow window(area);
  TXTestMouse mouse;
  mouse.MoveTo(250, 190);
  EXPECT_EQ(mouse.CursorPos(), (TPoint{250, 190}));
  mouse.MoveTo(10, 10);
  EXPECT_EQ(mouse.CursorPos(), (TPoint{10, 10}));
  EXPECT_TRUE(window.TakeButtonEvents().empty()) << "a move pressed a button";

  // A drag: down on the window, moved across it, up elsewhere on it.
  mouse.MoveTo(210, 160);
  mouse.SetLeftButton(true);
  mouse.MoveTo(240, 170);
  mouse.MoveTo(290, 220);
  mouse.SetLeftButton(false);
  const std::vector<TButtonEvent> events = window.TakeButtonEvents();
  // Exactly two events also shows that the moves made while the button was held added no press or
  // release of their own.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Type, ButtonPress);
  EXPECT_EQ(events[0].Button, 1u);
  EXPECT_EQ(events[0].RootX, 210);
  EXPECT_EQ(events[0].RootY, 160);
  EXPECT_EQ(events[1].Type, ButtonRelease);
  EXPECT_EQ(events[1].Button, 1u);
  EXPECT_EQ(events[1].RootX, 290);
  EXPECT_EQ(events[1].RootY, 220);
}

TEST(XTestMouseTest, OnASecondScreenClicksLandThereThoughThePointerIsOnTheFirst) {
  // The server puts the pointer on its first screen; the player runs on the second.
  testing::TPrivateXServer server({"-screen", "1", "640x480x24"});
  // Must come before the window and the mouse, which are given no display name and so depend on
  // DISPLAY. Screens count from 0, so ".1" is the second. Being declared after the server, it is
  // also destroyed before it.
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

TEST(XTestMouseTest, OnASecondScreenAMoveBringsThePointerOverFromTheFirst) {
  testing::TPrivateXServer server({"-screen", "1", "640x480x24"});
  const testing::TScopedEnvironment second("DISPLAY", server.Name() + ".1");
  TXTestMouse mouse;
  mouse.MoveTo(300, 200);
  EXPECT_EQ(mouse.CursorPos(), (TPoint{300, 200}));
  // Asked from the second screen's root, the pointer is on it now.
  TXDisplay display("");
  // XQueryPointer needs somewhere to write each of these, but the test reads only its return
  // value.
  Window root = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned buttons = 0;
  // Xlib returns False here when the pointer is on a different screen from the window asked about,
  // so True proves the crossing, which coordinates alone would not.
  EXPECT_TRUE(XQueryPointer(display.Handle(), display.Root(), &root, &child, &rootX, &rootY,
                            &windowX, &windowY, &buttons));
}

}  // namespace
}  // namespace tileplayer
