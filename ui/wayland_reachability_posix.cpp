#include "wayland_reachability.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tileplayer {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool Accepts(const std::string& socketPath) {
  sockaddr_un address{};
  if (socketPath.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

}  // namespace

// The socket is looked for where Wayland clients look: a handed-over
// WAYLAND_SOCKET, else WAYLAND_DISPLAY (wayland-0 by default), relative to
// XDG_RUNTIME_DIR unless it is a path of its own.
std::string WaylandProblem() {
  if (!Environment("WAYLAND_SOCKET").empty()) return {};
  std::string name = Environment("WAYLAND_DISPLAY");
  if (name.empty()) name = "wayland-0";
  std::string path = name;
  if (name.front() != '/') {
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) return "XDG_RUNTIME_DIR is not set, so no Wayland compositor can be found";
    path = runtime + "/" + name;
  }
  if (Accepts(path)) return {};
  return "no Wayland compositor answers at " + Quoted(path);
}

}  // namespace tileplayer
