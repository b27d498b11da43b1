#include "platform_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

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

// Returns why no Wayland compositor can be reached, or nothing when one
// answers. The socket is looked for where Wayland clients look: a handed-over
// WAYLAND_SOCKET, else WAYLAND_DISPLAY (wayland-0 by default), relative to
// XDG_RUNTIME_DIR unless it is a path of its own.
std::string WaylandProblem() {
  if (!Environment("WAYLAND_SOCKET").empty()) return {};
  std::string name = Environment("WAYLAND_DISPLAY");
  if (name.empty()) name = "wayland-0";
  std::string path = name;
  if (name.front() != '/') {
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime.empty())
      return "QT_QPA_PLATFORM names Wayland, but XDG_RUNTIME_DIR is not set, so no Wayland "
             "compositor can be found";
    path = runtime + "/" + name;
  }
  if (Accepts(path)) return {};
  return "QT_QPA_PLATFORM names Wayland, but no Wayland compositor answers at " + Quoted(path);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::string PlatformProblem(const std::string& platforms, const TBackend& backend) {
  // Qt tries the platforms in turn and aborts when none starts; one that may
  // start is enough.
  std::string reasons;
  for (const std::string& entry : Split(platforms, ';')) {
    const std::string name = entry.substr(0, entry.find(':'));
    if (name.empty()) continue;
    // The backend knows best whether the window system it reads and clicks
    // can be reached; a compositor that answers may still lack what it needs.
    const bool backendsOwn = name == backend.ToolkitPlatform() ||
                             (name.starts_with("wayland") &&
                              std::string(backend.ToolkitPlatform()).starts_with("wayland"));
    std::string reason;
    if (name.starts_with("wayland")) reason = WaylandProblem();
    if (reason.empty() && backendsOwn) reason = backend.StartProblem();
    if (reason.empty()) return {};
    if (reasons.find(reason) == std::string::npos)
      reasons += (reasons.empty() ? "" : "; ") + reason;
  }
  if (reasons.empty()) return {};
  return "tileplayer: " + reasons +
         "; the player needs a desktop it can read and click. `tileplayer --analyze PICTURE...` "
         "works without it.";
}

}  // namespace tileplayer
