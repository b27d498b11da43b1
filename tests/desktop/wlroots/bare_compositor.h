// A Wayland server of the test's own that offers shared memory and a seat and
// nothing else: the desktops whose compositors lack the wlroots protocols, as
// the backend meets them.
#pragma once

#include <atomic>
#include <string>
#include <thread>

struct wl_display;
struct wl_global;

namespace tileplayer::test {

// Serves its socket from a thread of its own until destroyed.
class TBareCompositor {
 public:
  // Listens on a fresh socket in $XDG_RUNTIME_DIR, which it makes a private
  // directory for when unset. Throws std::runtime_error when it cannot.
  TBareCompositor();
  ~TBareCompositor();
  TBareCompositor(const TBareCompositor&) = delete;
  TBareCompositor& operator=(const TBareCompositor&) = delete;

  // Returns the socket's name, for WAYLAND_DISPLAY or a connection.
  const std::string& SocketName() const { return FSocket; }
  // Stops serving and closes every client's connection, as a compositor that
  // ends does.
  void Stop();

 private:
  wl_display* FDisplay = nullptr;
  wl_global* FSeat = nullptr;
  std::string FSocket;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

}  // namespace tileplayer::test
