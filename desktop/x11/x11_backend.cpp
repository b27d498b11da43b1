// The X11 backend as the loader sees it.
#include <cstdlib>

#include "backend.h"
#include "desktop_canvas.h"
#include "display_check.h"
#include "window_moves.h"
#include "window_queries.h"
#include "xtest_mouse.h"

namespace tileplayer {

namespace {

// Reaches the X server named by DISPLAY, XWayland included.
class TX11Backend final : public TBackend {
 public:
  const char* Name() const override { return "x11"; }
  // Qt's platform plugin for X11 is called "xcb", hence the difference from Name().
  const char* ToolkitPlatform() const override { return "xcb"; }
  bool ConnectionBroken(void* connection) const override {
    // Null is tested first because ConnectionHasBroken hands the pointer straight to Xlib; no
    // connection counts as not broken.
    return connection != nullptr && ConnectionHasBroken(static_cast<_XDisplay*>(connection));
  }
  std::string ConnectionLostText() const override {
    const char* display = std::getenv("DISPLAY");
    // getenv returns null when DISPLAY is unset, and a null pointer must not be added to a
    // std::string, so the name is then shown as empty.
    return std::string("tileplayer: lost the connection to X display \"") +
           (display != nullptr ? display : "") + "\"; the X server has ended or closed it.";
  }
  std::string StartProblem() const override { return DisplayProblem(); }
  std::unique_ptr<TScreenSource> CreateScreen() const override {
    return std::make_unique<TDesktopCanvas>();
  }
  // The mouse opens its own connection to $DISPLAY, apart from the toolkit's, and throws
  // TDesktopError when that fails or XTEST is missing.
  std::unique_ptr<TMouse> CreateMouse() const override { return std::make_unique<TXTestMouse>(); }
  // The toolkit's connection is an Xlib display on X11.
  std::optional<TPoint> ClientOrigin(const TNativeWindow& window) const override {
    return ClientOriginOnScreen(static_cast<_XDisplay*>(window.Connection), window.Id);
  }
  std::optional<bool> IsShown(const TNativeWindow& window) const override {
    return IsShownByServer(static_cast<_XDisplay*>(window.Connection), window.Id);
  }
  bool RequestClientOrigin(const TNativeWindow& window, TPoint origin) const override {
    // The qualifier is needed: inside the class the plain name finds this member and hides the
    // free function. True means only that the request was sent, not that the window has moved.
    return tileplayer::RequestClientOrigin(static_cast<_XDisplay*>(window.Connection), window.Id,
                                           origin);
  }
  bool RequestClientSize(const TNativeWindow& window, int width, int height) const override {
    // Qualified for the same reason as in RequestClientOrigin; a null connection gives false.
    return tileplayer::RequestClientSize(static_cast<_XDisplay*>(window.Connection), window.Id,
                                         width, height);
  }
  void Sync(void* connection) const override {
    SyncWithServer(static_cast<_XDisplay*>(connection));
  }
};

}  // namespace

namespace x11 {

// Returns the X11 backend; the generated backend table names it.
std::unique_ptr<TBackend> MakeBackend() { return std::make_unique<TX11Backend>(); }

}  // namespace x11

}  // namespace tileplayer
