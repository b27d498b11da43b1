// The GNOME backend as the loader sees it.
#include "backend.h"
#include "gnome_desktop.h"
#include "gnome_mouse.h"
#include "gnome_screen.h"
#include "wayland_socket.h"

namespace tileplayer {

namespace {

// Reaches GNOME's Wayland session through Mutter's own interfaces on the
// session bus, with frames over PipeWire.
class TGnomeBackend final : public TBackend {
 public:
  const char* Name() const override { return "gnome"; }
  const char* ToolkitPlatform() const override { return "wayland"; }
  bool KnowsWindowPlaces() const override { return false; }
  // Qt's connection breaks when mutter ends; the session bus may outlive it.
  bool ConnectionBroken(void*) const override { return !ProbeWaylandSocket(true).Problem.empty(); }
  std::string ConnectionLostText() const override {
    return "tileplayer: lost the connection to the Wayland compositor; GNOME's session has "
           "ended or closed it.";
  }
  std::string StartProblem() const override { return MutterProblem(); }
  std::unique_ptr<TScreenSource> CreateScreen() const override {
    return std::make_unique<TGnomeScreen>(Desktop());
  }
  std::unique_ptr<TMouse> CreateMouse() const override {
    return std::make_unique<TGnomeMouse>(Desktop());
  }
  std::optional<TPoint> ClientOrigin(const TNativeWindow&) const override { return {}; }
  std::optional<bool> IsShown(const TNativeWindow&) const override { return {}; }
  void Sync(void*) const override {}

 private:
  // One session carries both the screen and the mouse, as long as either lives.
  std::shared_ptr<TGnomeDesktop> Desktop() const {
    std::shared_ptr<TGnomeDesktop> desktop = FDesktop.lock();
    if (!desktop) {
      desktop = std::make_shared<TGnomeDesktop>();
      FDesktop = desktop;
    }
    return desktop;
  }

  mutable std::weak_ptr<TGnomeDesktop> FDesktop;
};

}  // namespace

namespace gnome {

// Returns the GNOME backend; the generated backend table names it.
std::unique_ptr<TBackend> MakeBackend() { return std::make_unique<TGnomeBackend>(); }

}  // namespace gnome

}  // namespace tileplayer
