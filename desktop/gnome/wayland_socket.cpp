#include "wayland_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace tileplayer {

namespace {

// How long a connection the compositor's socket took is watched for its hang-up.
constexpr int HangUpPatienceMs = 200;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

bool WaylandCompositorAnswers() {
  // A socket handed over at start cannot be asked again; Qt's own errors on
  // it then tell.
  if (!Environment("WAYLAND_SOCKET").empty()) return true;
  std::string path = Environment("WAYLAND_DISPLAY");
  if (path.empty()) path = "wayland-0";
  if (path.front() != '/') path = Environment("XDG_RUNTIME_DIR") + "/" + path;
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;
  // A killed compositor leaves its socket behind, refusing.
  bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // A compositor being killed closes its clients' connections one by one,
  // then its socket: a client that saw its own close may still get into the
  // socket's queue, which the kernel then hangs up. A live compositor sends
  // nothing before the client speaks.
  if (answers) {
    pollfd hangUp{fd, POLLRDHUP, 0};
    answers = poll(&hangUp, 1, HangUpPatienceMs) == 0;
  }
  close(fd);
  return answers;
}

}  // namespace tileplayer
