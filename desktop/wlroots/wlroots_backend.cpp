// The wlroots backend as the loader sees it.
#include "wlroots_backend.h"

#include <cstdlib>

#include "protocol_check.h"
#include "wayland_socket.h"
#include "wlroots_mouse.h"
#include "wlroots_screen_source.h"

namespace tileplayer {

namespace {

// Reaches the wlroots compositor named by WAYLAND_DISPLAY. A Wayland client
// cannot learn where its windows lie, so the run finds the board on the
// screen instead.
class TWlrootsBackend final : public TBackend {
 public:
  const char* Name() const override { return "wlroots"; }
  const char* ToolkitPlatform() const override { return "wayland"; }
  bool KnowsWindowPlaces() const override { return false; }
  // Qt keeps its Wayland connection to itself, so the compositor is asked
  // directly: one that has ended no longer takes connections. Asked only when
  // the toolkit has something to say, never in a loop.
  bool ConnectionBroken(void*) const override { return !ProbeWaylandSocket(true).Problem.empty(); }
  std::string ConnectionLostText() const override {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return std::string("tileplayer: lost the connection to the Wayland compositor \"") +
           (display != nullptr && *display != '\0' ? display : "wayland-0") +
           "\"; it has ended or closed it.";
  }
  std::string StartProblem() const override { return WlrootsStartProblem(); }
  std::unique_ptr<TScreenSource> CreateScreen() const override {
    return std::make_unique<TWlrootsScreenSource>();
  }
  std::unique_ptr<TMouse> CreateMouse() const override { return std::make_unique<TWlrootsMouse>(); }
  std::optional<TPoint> ClientOrigin(const TNativeWindow&) const override { return std::nullopt; }
  std::optional<bool> IsShown(const TNativeWindow&) const override { return std::nullopt; }
  // Qt keeps its Wayland connection to itself; nothing here to wait on.
  void Sync(void*) const override {}
};

}  // namespace

namespace wlroots {

std::unique_ptr<TBackend> MakeBackend() { return std::make_unique<TWlrootsBackend>(); }

}  // namespace wlroots

}  // namespace tileplayer
