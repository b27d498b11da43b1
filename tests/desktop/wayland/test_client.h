// A small native Wayland client for the tests: surfaces painted to order at
// known places of the layout, and the pointer events they receive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board_types.h"

struct wl_display;

namespace tileplayer::test {

// The colour of each layout pixel as 0xFFRRGGBB.
using TPattern = std::function<std::uint32_t(int x, int y)>;

// A colour that differs from its neighbours' in both directions and repeats
// only every 256 pixels, so that a pixel read from one place too far or from
// a mirrored place shows.
constexpr std::uint32_t LayoutPattern(int x, int y) {
  return 0xFF000000u | (static_cast<std::uint32_t>(x & 0xFF) << 16) |
         (static_cast<std::uint32_t>(y & 0xFF) << 8) |
         static_cast<std::uint32_t>(((x >> 8) * 37 + (y >> 8) * 11 + 64) & 0xFF);
}

// One event of the client's wl_pointer. Positions are surface-local.
struct TPointerEvent {
  enum class TKind { Enter, Leave, Motion, Button };
  TKind Kind = TKind::Motion;
  int Surface = -1;
  double X = 0;
  double Y = 0;
  std::uint32_t Button = 0;
  bool Pressed = false;
};

// Its own connection to $WAYLAND_DISPLAY, dispatched only inside its calls.
class TTestClient {
 public:
  // Connects. Throws std::runtime_error when it cannot, or when the compositor
  // lacks a protocol the client needs.
  TTestClient();
  ~TTestClient();
  TTestClient(const TTestClient&) = delete;
  TTestClient& operator=(const TTestClient&) = delete;

  // Shows `pattern` over layout rectangle `area`, which lies on output
  // `outputName` whose top-left corner is at layout point (`outputLeft`,
  // `outputTop`), above every window, from a buffer `scale` times the size.
  // Returns the surface's number once the compositor has drawn it.
  int ShowLayer(const std::string& outputName, int outputLeft, int outputTop, const TRect& area,
                int scale, const TPattern& pattern);
  // Paints `surface` of ShowLayer anew with `pattern`, and returns once
  // the compositor has drawn it.
  void Repaint(int surface, const TPattern& pattern);
  // Shows an ordinary window wherever the compositor tiles it, painted with
  // `pattern` of its surface-local coordinates. Returns its number once drawn.
  int ShowWindow(const TPattern& pattern);
  // Returns the size the compositor gave window `surface`.
  std::pair<int, int> WindowSize(int surface) const;

  // Waits until the seat has a pointer and the client holds its wl_pointer.
  void WaitForPointer();
  // Waits until the compositor has handled every request and sent every event.
  void Sync();
  // Returns the pointer events received so far, and forgets them.
  std::vector<TPointerEvent> TakeEvents();

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

}  // namespace tileplayer::test
