#include "wayland_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tileplayer {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Returns false only when the socket at `path` refuses, or with `watchHangUp`
// hangs up within HangUpWatchMs; true when it answers or no socket can be made
// to ask it with.
bool Answers(const std::string& path, bool watchHangUp) {
  sockaddr_un address{};
  // Longer than a socket address holds: no client can reach it either.
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;
  // A killed compositor leaves its socket behind, refusing.
  bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (answers && watchHangUp) {
    // A poll that fails cannot ask, and so counts as an answer.
    pollfd hangUp{fd, POLLRDHUP, 0};
    answers = poll(&hangUp, 1, HangUpWatchMs) != 1 || (hangUp.revents & (POLLRDHUP | POLLHUP)) == 0;
  }
  close(fd);
  return answers;
}

}  // namespace

TWaylandProbe ProbeWaylandSocket(bool watchHangUp) {
  if (!Environment("WAYLAND_SOCKET").empty()) return {};
  std::string name = Environment("WAYLAND_DISPLAY");
  if (name.empty()) name = "wayland-0";
  TWaylandProbe probe{name, {}};
  if (name.front() != '/') {
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime.empty())
      return {{}, "XDG_RUNTIME_DIR is not set, so no Wayland compositor can be found"};
    probe.Path = runtime + "/" + name;
  }
  if (!Answers(probe.Path, watchHangUp))
    probe.Problem = "no Wayland compositor answers at \"" + probe.Path + "\"";
  return probe;
}

}  // namespace tileplayer
