// The outputs of the headless KWin that tests/run-with-kwin.sh starts, laid
// out to order as Plasma's display settings lay them out: through KDE's output
// management protocol.
#pragma once

#include <memory>
#include <string>

namespace tileplayer::test {

// Its own connection to $WAYLAND_DISPLAY, dispatched only inside its calls.
class TKwinOutputs {
 public:
  // Connects. Throws std::runtime_error when KWin offers no output management.
  TKwinOutputs();
  ~TKwinOutputs();
  TKwinOutputs(const TKwinOutputs&) = delete;
  TKwinOutputs& operator=(const TKwinOutputs&) = delete;

  // Puts output `name` (e.g. "Virtual-1") with its top-left at layout point
  // (x, y), in layout pixels, at `scale`, and returns once KWin has applied it
  // and every client has heard of it. Throws std::runtime_error when KWin
  // refuses.
  void Place(const std::string& name, int x, int y, double scale);

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

}  // namespace tileplayer::test
