#include "platform_check.h"

#include <vector>

#include "wayland_reachability.h"

namespace tileplayer {

namespace {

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
