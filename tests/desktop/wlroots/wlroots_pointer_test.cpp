// Clicks on a real headless sway, as a native client of the test's own
// receives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pointer_expectations.h"
#include "sway_session.h"
#include "test_client.h"
#include "wayland_connection.h"
#include "wlroots_pointer.h"

namespace tileplayer::test {
namespace {

class TWlrootsPointerTest : public TSwayTest {};

TEST_F(TWlrootsPointerTest, ClicksLandOnceExactlyWhereAsked) {
  TTestClient client;
  const TRect left{100, 100, 500, 500};
  const TRect right{OutputWidth + 20, 50, OutputWidth + 420, 450};
  const int leftSurface = client.ShowLayer("HEADLESS-1", 0, 0, left, 1, LayoutPattern);
  const int rightSurface = client.ShowLayer("HEADLESS-2", OutputWidth, 0, right, 1, LayoutPattern);
  TWaylandConnection connection;
  TWlrootsPointer pointer(connection);
  client.WaitForPointer();
  TPointerView view;
  ExpectNoClick(view, client.TakeEvents());

  struct TCase {
    int X;
    int Y;
    const TRect* Surface;
    int Index;
  } cases[] = {
      {100, 100, &left, leftSurface},  // the surface's first pixel
      {499, 499, &left, leftSurface},  // its last
      {100 + CellCenter(5), 100 + CellCenter(7), &left, leftSurface},
      {right.Left + CellCenter(1), right.Top + CellCenter(10), &right, rightSurface},
      {right.Right - 1, right.Top, &right, rightSurface},
      // The same point twice: the pointer does not move, the click still lands.
      {right.Right - 1, right.Top, &right, rightSurface},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "click at (" << c.X << ", " << c.Y << ")");
    pointer.ClickAt(c.X, c.Y);
    client.Sync();
    ExpectOneClick(view, client.TakeEvents(), c.Index, c.X - c.Surface->Left, c.Y - c.Surface->Top);
  }
}

TEST_F(TWlrootsPointerTest, TheFirstClickOfANewPointerLands) {
  TTestClient client;
  const TRect area{200, 150, 600, 550};
  const int surface = client.ShowLayer("HEADLESS-1", 0, 0, area, 1, LayoutPattern);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(testing::Message() << "pointer " << round + 1);
    TWaylandConnection connection;
    TWlrootsPointer pointer(connection);
    client.WaitForPointer();
    TPointerView view;
    ExpectNoClick(view, client.TakeEvents());
    pointer.ClickAt(area.Left + 10 + round, area.Top + 20);
    client.Sync();
    ExpectOneClick(view, client.TakeEvents(), surface, 10 + round, 20);
  }
}

TEST_F(TWlrootsPointerTest, ClicksAWindow) {
  Swaymsg("focus output HEADLESS-1");
  TTestClient client;
  const int window = client.ShowWindow(LayoutPattern);
  // Alone on its workspace, with no border, the window fills the output.
  ASSERT_EQ(client.WindowSize(window), std::make_pair(OutputWidth, OutputHeight));
  TWaylandConnection connection;
  TWlrootsPointer pointer(connection);
  client.WaitForPointer();
  TPointerView view;
  ExpectNoClick(view, client.TakeEvents());
  pointer.ClickAt(641, 359);
  client.Sync();
  ExpectOneClick(view, client.TakeEvents(), window, 641, 359);
}

TEST_F(TWlrootsPointerTest, APointOffTheLayoutGoesToItsNearestEdge) {
  TTestClient client;
  const TRect area{0, 0, 300, 300};
  const int surface = client.ShowLayer("HEADLESS-1", 0, 0, area, 1, LayoutPattern);
  TWaylandConnection connection;
  TWlrootsPointer pointer(connection);
  client.WaitForPointer();
  TPointerView view;
  ExpectNoClick(view, client.TakeEvents());
  pointer.ClickAt(-40, 120);
  client.Sync();
  ExpectOneClick(view, client.TakeEvents(), surface, 0, 120);
}

}  // namespace
}  // namespace tileplayer::test
