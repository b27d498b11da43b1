// A platform backend: the screen, the pointer and the window system of one
// kind of desktop session, behind the interfaces the play run and the window
// use. Each backend lives in a folder of its own under desktop/.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "mouse.h"
#include "screen_source.h"

namespace tileplayer {

// A top-level window as the window system knows it.
struct TNativeWindow {
  // The toolkit's own connection to the window system (Qt's X display on
  // X11), or nullptr when the toolkit has none to give.
  void* Connection = nullptr;
  // The window's id on that connection.
  std::uintptr_t Id = 0;
};

// How the program reaches one kind of session.
class TBackend {
 public:
  virtual ~TBackend() = default;
  // Returns the name TILEPLAYER_BACKEND chooses this backend by, e.g. "x11".
  virtual const char* Name() const = 0;
  // Returns the Qt platform plugin the window must run on, e.g. "xcb".
  virtual const char* ToolkitPlatform() const = 0;
  // Returns whether ClientOrigin can say where a window lies; where it cannot
  // (Wayland), a run hides the window and finds the board on the screen.
  virtual bool KnowsWindowPlaces() const { return true; }
  // Returns whether the toolkit's `connection` (see TNativeWindow) has broken,
  // as when the server ended; false when the backend cannot tell.
  virtual bool ConnectionBroken(void* connection) const {
    (void)connection;
    return false;
  }
  // Returns the line for the user once the toolkit's connection has broken.
  virtual std::string ConnectionLostText() const = 0;
  // Returns an empty string when the session can be reached, else what is
  // missing in one clause for the user, e.g. `cannot open the X display ":1"`.
  virtual std::string StartProblem() const = 0;
  // Opens the screen every capture is read from. Throws TDesktopError when it cannot.
  virtual std::unique_ptr<TScreenSource> CreateScreen() const = 0;
  // Opens the pointer a run clicks with. Throws TDesktopError when it cannot.
  virtual std::unique_ptr<TMouse> CreateMouse() const = 0;
  // Returns where the top-left of `Window`'s client area lies on the screen,
  // in device pixels, or nothing when the window system cannot say.
  virtual std::optional<TPoint> ClientOrigin(const TNativeWindow& window) const = 0;
  // Returns whether the window system shows `Window` now, or nothing when it
  // cannot say.
  virtual std::optional<bool> IsShown(const TNativeWindow& window) const = 0;
  // Asks the window system to move `window` so that the top-left of its client
  // area lies at `origin`, in device pixels, and returns once the request is
  // sent; a window manager may place it otherwise. Returns false when the
  // window system takes no such request from the program.
  virtual bool RequestClientOrigin(const TNativeWindow& window, TPoint origin) const {
    (void)window;
    (void)origin;
    return false;
  }
  // Asks the window system to give `window`'s client area `width` x `height`
  // device pixels where it lies now, and returns once the request is sent; a
  // window manager may refuse. Returns false when the window system takes no
  // such request from the program.
  virtual bool RequestClientSize(const TNativeWindow& window, int width, int height) const {
    (void)window;
    (void)width;
    (void)height;
    return false;
  }
  // Returns once the window system has handled every request sent so far on
  // the toolkit's `Connection`; does nothing when it is nullptr.
  virtual void Sync(void* connection) const = 0;
};

}  // namespace tileplayer
