// The demo's hands and eyes on its private mutter: a remote desktop session of
// its own, through the player's GNOME backend.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "demo_hands.h"

namespace tiledemo {

// Clicks and looks on the GNOME session of this process's session bus. A
// Wayland client cannot ask where windows lie, so the player's window is found
// in a capture of the screen.
class TGnomeHands : public TDemoHands {
 public:
  // Returns the centre of the shown player's Go button, found by the white
  // inside of its log beside the button in the window's stored layout; nothing
  // while no such window shows.
  virtual std::optional<TPoint> FindGoButton() = 0;
  // Returns a digest of the whole screen as it shows now: equal digests, most
  // likely an unchanged screen.
  virtual std::size_t ScreenDigest() = 0;
};

// Returns the hands of the GNOME session whose bus DBUS_SESSION_BUS_ADDRESS
// names. Throws TDriverError when it cannot reach it, or when this build has
// no GNOME backend.
std::unique_ptr<TGnomeHands> OpenGnomeHands();

}  // namespace tiledemo
