// What the GNOME backend's screen and mouse share: one Mutter session and the
// PipeWire stream of its monitor.
#pragma once

#include <chrono>
#include <memory>

#include "mutter_session.h"
#include "pipewire_stream.h"

namespace tileplayer {

// A started Mutter session whose monitor's frames are being read.
class TGnomeDesktop {
 public:
  // Checks the session bus, PipeWire and Mutter in that order, starts the
  // session and waits at most `patience` for each of its steps. Throws
  // TDesktopError naming the first piece that is missing or refuses.
  explicit TGnomeDesktop(std::chrono::milliseconds patience = std::chrono::seconds(5));

 private:
  // Made before the rest, so that a session without a bus says so before
  // PipeWire is asked.
  struct TBusCheck {
    TBusCheck();
  };
  TBusCheck FBusCheck;

 public:
  // Made before the session, so that it outlives the session whose stream it reads.
  TPipeWireStream Stream;
  TMutterSession Session;
};

}  // namespace tileplayer
