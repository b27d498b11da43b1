// The output layout of a wlroots compositor as the screen a run reads.
#pragma once

#include <cstdint>

#include "screen_source.h"
#include "wayland_connection.h"
#include "wlroots_damage_watch.h"
#include "wlroots_screen.h"

namespace tileplayer {

// A TScreenSource on a connection of its own. Screen coordinates are layout
// coordinates, and the screen is the layout's extent: outputs left of or
// above (0, 0) are on it, at negative coordinates.
class TWlrootsScreenSource final : public TScreenSource {
 public:
  // Connects to $WAYLAND_DISPLAY. Throws TWlrootsError when the compositor
  // cannot be reached or offers no screen copies.
  TWlrootsScreenSource();

  // Returns the layout extent's right edge, or 0 when there is no output.
  int Width() const override;
  // Returns the layout extent's bottom edge, or 0 when there is no output.
  int Height() const override;
  // Returns the layout extent's top-left, or (0, 0) when there is no output.
  TPoint Origin() const override;
  // Copies `Source` from the compositor without converting it.
  void Capture(const TRect& source) override;
  // Converts pixel (X, Y) of the last capture alone.
  std::uint32_t CapturedPixel(int x, int y) const override;
  // Converts the whole last capture.
  void CopyCaptured(std::uint32_t* destination, int stride) const override;

 protected:
  // A settled capture copies the screen again only once the compositor has
  // damaged an output under the square, where it reports damage.
  void BeginWatch(const TRect& source) override;
  bool RecaptureIfChanged(const TRect& source) override;
  void EndWatch() override;

 private:
  // Mutable because asking for the layout's size dispatches the compositor's
  // events, which Width(), Height() and Origin() must do to answer afresh.
  mutable TWaylandConnection FConnection;
  mutable TWlrootsScreen FScreen;
  // The last capture's area, empty before the first and after a failed one.
  TRect FCaptured;
  TWlrootsDamageWatch FWatch{FConnection};
};

}  // namespace tileplayer
