#include "platform_check.h"

#include <vector>

#include "quoted_name.h"
#include "wayland_reachability.h"

namespace tileplayer {

namespace {

constexpr const char* WithoutIt = "`tileplayer --analyze PICTURE...` works without it.";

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

bool IsWayland(const std::string& platform) { return platform.starts_with("wayland"); }

// What keeps the backend from playing where the program chose its platform:
// the backend knows best what it needs, and the window needs a compositor.
std::string BackendProblem(const TBackend& backend) {
  std::string reason = backend.StartProblem();
  if (reason.empty() && IsWayland(backend.ToolkitPlatform())) reason = WaylandProblem();
  return reason;
}

// What keeps the platforms the user named from starting, one reason each.
std::string GivenPlatformsProblem(const std::string& platforms, const TBackend& backend) {
  // Qt tries the platforms in turn and aborts when none starts; one that may
  // start is enough.
  std::string reasons;
  for (const std::string& entry : Split(platforms, ';')) {
    const std::string name = entry.substr(0, entry.find(':'));
    if (name.empty()) continue;
    // The backend knows best whether the window system it reads and clicks
    // can be reached; a compositor that answers may still lack what it needs.
    const bool backendsOwn = name == backend.ToolkitPlatform() ||
                             (IsWayland(name) && IsWayland(backend.ToolkitPlatform()));
    std::string reason;
    if (IsWayland(name)) {
      const std::string missing = WaylandProblem();
      if (!missing.empty()) reason = "QT_QPA_PLATFORM names Wayland, but " + missing;
    }
    if (reason.empty() && backendsOwn) reason = backend.StartProblem();
    if (reason.empty()) return {};
    if (reasons.find(reason) == std::string::npos)
      reasons += (reasons.empty() ? "" : "; ") + reason;
  }
  return reasons;
}

}  // namespace

std::string PlatformProblem(const TPlatformChoice& choice, const TBackend& backend) {
  if (!choice.PlatformsGiven && !choice.ForcedBackend.empty()) {
    // The user chose the backend alone; the platform came with it.
    const std::string reason = BackendProblem(backend);
    if (reason.empty()) return {};
    return std::string("tileplayer: the ") + backend.Name() +
           " backend, chosen by TILEPLAYER_BACKEND=" + QuotedName(choice.ForcedBackend) +
           ", cannot play here: " + reason + ". " + WithoutIt;
  }
  const std::string reasons = choice.PlatformsGiven
                                  ? GivenPlatformsProblem(choice.Platforms, backend)
                                  : BackendProblem(backend);
  if (reasons.empty()) return {};
  return "tileplayer: " + reasons + "; the player needs a desktop it can read and click. " +
         WithoutIt;
}

std::string QtStartFailureLine(const TPlatformChoice& choice, const std::string& backendName) {
  std::string platform;
  if (choice.PlatformsGiven)
    platform = "the platform that QT_QPA_PLATFORM=\"" + choice.Platforms + "\" asks for";
  else if (!choice.ForcedBackend.empty())
    platform = "the \"" + choice.Platforms + "\" platform of the " + backendName +
               " backend, chosen by TILEPLAYER_BACKEND=" + QuotedName(choice.ForcedBackend);
  else
    platform = "the \"" + choice.Platforms + "\" platform that the " + backendName +
               " backend runs its window on";
  return "tileplayer: Qt cannot start " + platform + "; the player needs a desktop session. " +
         WithoutIt;
}

}  // namespace tileplayer
