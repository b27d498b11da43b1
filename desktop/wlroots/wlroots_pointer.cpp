#include "wlroots_pointer.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "wayland_connection.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "wlroots_error.h"

namespace tileplayer {
namespace {

constexpr int PointerAnnounceTimeoutMs = 2000;

// Milliseconds on a clock that never steps back, as input event times are.
unsigned EventTime() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() &
                               0xFFFFFFFFu);
}

}  // namespace

TWlrootsPointer::TWlrootsPointer(TWaylandConnection& connection) : FConnection(connection) {
  if (FConnection.VirtualPointerManager() == nullptr)
    FConnection.ThrowMissing("zwlr_virtual_pointer_manager_v1", "wlr-virtual-pointer-unstable-v1",
                             "click",
                             "sway, Hyprland, river, labwc, Wayfire and other wlroots-based "
                             "compositors");
  FPointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(
      FConnection.VirtualPointerManager(), FConnection.Seat());
  // A seat with no pointer until now (a headless one, say) announces one to
  // every client only after the device exists; clients ask for their pointer
  // objects only then, and a press before that goes nowhere.
  bool announced = false;
  try {
    FConnection.Roundtrip("creating a virtual pointer");
    announced =
        FConnection.Seat() == nullptr ||
        FConnection.DispatchUntil(
            [this] { return (FConnection.SeatCapabilities() & WL_SEAT_CAPABILITY_POINTER) != 0; },
            PointerAnnounceTimeoutMs, "waiting for the seat's pointer");
  } catch (...) {
    zwlr_virtual_pointer_v1_destroy(FPointer);
    throw;
  }
  if (!announced) {
    zwlr_virtual_pointer_v1_destroy(FPointer);
    throw TWlrootsError("the Wayland compositor on \"" + FConnection.Name() +
                        "\" announced no pointer within 2 s of tileplayer creating its virtual "
                        "pointer");
  }
}

TWlrootsPointer::~TWlrootsPointer() { zwlr_virtual_pointer_v1_destroy(FPointer); }

void TWlrootsPointer::SendMotion(int x, int y, unsigned time) {
  const TRect extent = FConnection.LayoutExtent();
  const std::int64_t width = std::int64_t{extent.Right} - extent.Left;
  const std::int64_t height = std::int64_t{extent.Bottom} - extent.Top;
  if (width <= 0 || height <= 0)
    throw TWlrootsError("the Wayland compositor on \"" + FConnection.Name() +
                        "\" shows no output to click on");
  // The compositor spreads the extent over the whole layout, so that the
  // extent in layout pixels puts the pointer on exactly the pixel asked for.
  const std::int64_t layoutX =
      std::clamp<std::int64_t>(std::int64_t{x} - extent.Left, 0, width - 1);
  const std::int64_t layoutY =
      std::clamp<std::int64_t>(std::int64_t{y} - extent.Top, 0, height - 1);
  zwlr_virtual_pointer_v1_motion_absolute(
      FPointer, time, static_cast<std::uint32_t>(layoutX), static_cast<std::uint32_t>(layoutY),
      static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
}

void TWlrootsPointer::ClickAt(int x, int y) {
  // Whatever the compositor reported before this trip came from the user; what
  // it reports from here to the end of the click answers the click itself.
  FConnection.Roundtrip("settling before a click");
  TOwnInputScope own(FConnection);
  const unsigned time = EventTime();
  // An XWayland window loses a press that follows the pointer's entry with no
  // motion inside the window between them (sway 1.7, Xwayland 22), and the
  // compositor sends no motion to the point a window was last told of. So the
  // pointer comes to the pixel beside the point first: whether it came from
  // elsewhere or rests on the point already, the motion to the point is one
  // the window sees.
  const int besideX = x > FConnection.LayoutExtent().Left ? x - 1 : x + 1;
  SendMotion(besideX, y, time);
  zwlr_virtual_pointer_v1_frame(FPointer);
  SendMotion(x, y, time);
  zwlr_virtual_pointer_v1_frame(FPointer);
  zwlr_virtual_pointer_v1_button(FPointer, time, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
  zwlr_virtual_pointer_v1_frame(FPointer);
  zwlr_virtual_pointer_v1_button(FPointer, time, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
  zwlr_virtual_pointer_v1_frame(FPointer);
  FConnection.Roundtrip("a click");
}

void TWlrootsPointer::MoveTo(int x, int y) {
  FConnection.Roundtrip("settling before a pointer move");
  TOwnInputScope own(FConnection);
  SendMotion(x, y, EventTime());
  zwlr_virtual_pointer_v1_frame(FPointer);
  FConnection.Roundtrip("a pointer move");
}

}  // namespace tileplayer
