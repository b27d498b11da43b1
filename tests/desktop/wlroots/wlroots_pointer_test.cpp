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

// Checks where clicks sent through a TWlrootsPointer arrive, as seen by a client of the compositor
// that paints its own surface. The tests show a surface, create the pointer on a connection
// separate from the client's, click, and compare the reported position. Where a test does these
// steps itself, it waits for the pointer and drains earlier events first, so that what it takes
// after Sync belongs to the click alone.
class TWlrootsPointerTest : public TSwayTest {};

TEST_F(TWlrootsPointerTest, ClicksLandOnceExactlyWhereAsked) {
  TTestClient client;
  TWaylandConnection connection;
  TWlrootsPointer pointer(connection);
  ExpectClicksLandWhereAsked(
      client, "HEADLESS-1", "HEADLESS-2", OutputWidth, [&](int x, int y) { pointer.ClickAt(x, y); },
      [] {});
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
    // ClickAt takes layout coordinates, while the expected position is relative to the surface:
    // 200 + 10 + round in the layout is 10 + round on it. Moving by one each round keeps a
    // leftover position from passing.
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
  // The window starts at the layout's origin, so layout and window coordinates are the same here.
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
  // Only x lies off the layout: -40 is expected to become 0, while 120 stays.
  pointer.ClickAt(-40, 120);
  client.Sync();
  ExpectOneClick(view, client.TakeEvents(), surface, 0, 120);
}

}  // namespace
}  // namespace tileplayer::test
