// The KWin backend as the loader sees it.
#include "kwin_backend.h"

#include <cstdlib>

#include "compositor_probe.h"
#include "kwin_check.h"
#include "kwin_desktop.h"
#include "kwin_mouse.h"
#include "kwin_screen.h"

namespace tileplayer {

namespace {

// Far longer than a live KWin takes to answer, however busy.
constexpr int CompositorAnswerTimeoutMs = 3000;

// Reaches KDE Plasma's Wayland session: the screen through KWin's ScreenShot2
// on the session bus, clicks through its fake input, the user's pointer
// through a KWin script. A Wayland client cannot learn where its windows lie,
// so the run finds the board on the screen.
class TKwinBackend final : public TBackend {
 public:
  const char* Name() const override { return "kwin"; }
  const char* ToolkitPlatform() const override { return "wayland"; }
  bool KnowsWindowPlaces() const override { return false; }
  // Qt keeps its Wayland connection to itself, so KWin is asked directly. KWin
  // ending closes its clients' connections before its socket, and a socket
  // that still takes connections tells nothing: only an answer does. Asked
  // only when the toolkit has something to say, never in a loop.
  bool ConnectionBroken(void*) const override {
    return !WaylandCompositorServes(CompositorAnswerTimeoutMs);
  }
  std::string ConnectionLostText() const override {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return std::string("tileplayer: lost the connection to KWin on \"") +
           (display != nullptr && *display != '\0' ? display : "wayland-0") +
           "\"; it has ended or closed it.";
  }
  std::string StartProblem() const override { return KwinProblem(); }
  std::unique_ptr<TScreenSource> CreateScreen() const override {
    return std::make_unique<TKwinScreen>(Desktop());
  }
  std::unique_ptr<TMouse> CreateMouse() const override {
    return std::make_unique<TKwinMouse>(Desktop());
  }
  std::optional<TPoint> ClientOrigin(const TNativeWindow&) const override { return {}; }
  std::optional<bool> IsShown(const TNativeWindow&) const override { return {}; }
  // Qt keeps its Wayland connection to itself; nothing here to wait on.
  void Sync(void*) const override {}

 private:
  // One connection to KWin carries both the screen and the mouse, as long as
  // either lives: fake input wants one connection for the program's life.
  std::shared_ptr<TKwinDesktop> Desktop() const {
    std::shared_ptr<TKwinDesktop> desktop = FDesktop.lock();
    if (!desktop) {
      desktop = std::make_shared<TKwinDesktop>();
      FDesktop = desktop;
    }
    return desktop;
  }

  mutable std::weak_ptr<TKwinDesktop> FDesktop;
};

}  // namespace

namespace kwin {

std::unique_ptr<TBackend> MakeBackend() { return std::make_unique<TKwinBackend>(); }

}  // namespace kwin

}  // namespace tileplayer
