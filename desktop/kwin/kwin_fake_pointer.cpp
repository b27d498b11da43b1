/*
 * Turns layout points into absolute pointer motion and left clicks on one fake input device. The
 * constructor binds and authenticates the device and notes when it may first be used; ClickAt and
 * MoveTo both go through SendMotion, which waits for that moment, refreshes the layout and picks
 * the landing point. Each then ends with a round trip, so that KWin has handled the requests
 * before the call returns.
 */
#include "kwin_fake_pointer.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>

#include "desktop_error.h"
#include "fake-input-client-protocol.h"
#include "kwin_desktop.h"
#include "wayland_connection.h"

namespace tileplayer {

namespace {

constexpr int PointerAnnounceTimeoutMs = 2000;
// Absolute motion came with version 3.
constexpr std::uint32_t AbsoluteMotionVersion = 3;

}  // namespace

TKwinFakePointer::TKwinFakePointer(TWaylandConnection& connection) : FConnection(connection) {
  if (!FConnection.OffersFakeInput()) throw TDesktopError(NotAuthorizedText());
  // Checked before binding, since SendMotion relies on the absolute motion request, which a lower
  // version lacks.
  if (FConnection.FakeInputVersion() < AbsoluteMotionVersion)
    throw TDesktopError("KWin offers fake input version " +
                        std::to_string(FConnection.FakeInputVersion()) +
                        ", and tileplayer needs version 3 to put the pointer on a tile");
  FInput = FConnection.BindFakeInput();
  // Without this KWin drops every event of the device, and says nothing.
  org_kde_kwin_fake_input_authenticate(FInput, "tileplayer",
                                       "to click the tiles of the game it plays");
  FConnection.Roundtrip("authenticating fake input");
  // A seat with no pointer until now (a headless one, say) announces one once
  // the device exists.
  if (FConnection.Seat() != nullptr)
    FConnection.DispatchUntil(
        [this] { return (FConnection.SeatCapabilities() & WL_SEAT_CAPABILITY_POINTER) != 0; },
        PointerAnnounceTimeoutMs, "waiting for the seat's pointer");
  // Only the moment is noted, so construction does not sleep; a first click 100 ms or more later
  // does not wait at all.
  FReady = std::chrono::steady_clock::now() + NewDeviceSettle;
}

TPoint TKwinFakePointer::Landing(int x, int y) const {
  std::optional<TPoint> nearest;
  std::int64_t nearestDistance = std::numeric_limits<std::int64_t>::max();
  for (const auto& output : FConnection.Outputs()) {
    const TRect area = output->Logical();
    // An empty area has no pixel to land on, and std::clamp needs a lower bound no greater than
    // its upper one.
    if (area.Left >= area.Right || area.Top >= area.Bottom) continue;
    // Right and Bottom are exclusive: on an output spanning 0 to 1920, x = 2000 lands on 1919, and
    // with y inside the squared distance is 81 * 81 = 6561.
    const TPoint point{std::clamp(x, area.Left, area.Right - 1),
                       std::clamp(y, area.Top, area.Bottom - 1)};
    const std::int64_t dx = std::int64_t{point.X} - x;
    const std::int64_t dy = std::int64_t{point.Y} - y;
    const std::int64_t distance = dx * dx + dy * dy;
    // A point on an output has distance 0. The strict comparison leaves a tie with the output
    // listed first.
    if (distance < nearestDistance) {
      nearest = point;
      nearestDistance = distance;
    }
  }
  if (!nearest)
    throw TDesktopError("KWin on \"" + FConnection.Name() + "\" shows no output to click on");
  return *nearest;
}

void TKwinFakePointer::SendMotion(int x, int y) {
  std::this_thread::sleep_until(FReady);
  // Takes in layout changes that have already arrived, so that Landing does not choose from
  // outdated outputs.
  FConnection.DispatchWaiting("reading the output layout");
  const TPoint point = Landing(x, y);
  org_kde_kwin_fake_input_pointer_motion_absolute(FInput, wl_fixed_from_int(point.X),
                                                  wl_fixed_from_int(point.Y));
}

void TKwinFakePointer::ClickAt(int x, int y) {
  SendMotion(x, y);
  org_kde_kwin_fake_input_button(FInput, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
  org_kde_kwin_fake_input_button(FInput, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
  // Requests are buffered on the client's side; the round trip sends them and waits for KWin's
  // answer.
  FConnection.Roundtrip("a click");
}

void TKwinFakePointer::MoveTo(int x, int y) {
  SendMotion(x, y);
  FConnection.Roundtrip("a pointer move");
}

}  // namespace tileplayer
