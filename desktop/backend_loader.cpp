#include "backend_loader.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop_error.h"
#include "quoted_name.h"

namespace tileplayer {

namespace {

bool Built(const TBackendEntry& entry) { return entry.Make != nullptr; }

// Joins the names of the entries that `Take` accepts as "a, b or c".
template <typename Predicate>
std::string Names(std::span<const TBackendEntry> backends, Predicate take) {
  std::vector<std::string> names;
  for (const TBackendEntry& entry : backends)
    if (take(entry)) names.emplace_back(entry.Name);
  if (names.empty()) return "none";
  std::string text = names.front();
  for (std::size_t i = 1; i < names.size(); ++i)
    text += (i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

// What a Wayland session is told where the X11 backend cannot stand in for a
// Wayland one: XWayland shows it only black.
constexpr const char* X11SessionInstead =
    "; the X11 backend reads only black through XWayland: play in an X11 session instead";

const TBackendEntry* FirstBuilt(std::span<const TBackendEntry> backends, TSessionType session) {
  const auto found = std::find_if(backends.begin(), backends.end(), [session](const auto& entry) {
    return entry.Session == session && Built(entry);
  });
  return found == backends.end() ? nullptr : &*found;
}

}  // namespace

std::unique_ptr<TBackend> LoadBackend(const TEnvironment& environment,
                                      std::span<const TBackendEntry> backends) {
  const auto variable = [&environment](const char* name) {
    const char* value = environment ? environment(name) : std::getenv(name);
    return std::string(value != nullptr ? value : "");
  };
  const auto any = [](const TBackendEntry&) { return true; };
  const std::string built = Names(backends, Built);

  // Tests and users who know better choose by name.
  const std::string forced = variable("TILEPLAYER_BACKEND");
  if (!forced.empty()) {
    const auto entry = std::find_if(backends.begin(), backends.end(),
                                    [&forced](const auto& e) { return forced == e.Name; });
    // Quoted as a shell would read it back: the value may hold anything.
    const std::string named = "TILEPLAYER_BACKEND=" + QuotedName(forced);
    if (entry == backends.end())
      throw TDesktopError(named + " names no backend; choose " + Names(backends, any) +
                          " (this build has " + built + ")");
    if (!Built(*entry))
      throw TDesktopError(named + " names a backend this build leaves out; it has " + built);
    return entry->Make();
  }

  // Only a build for Windows has a Windows backend. There DISPLAY and
  // WAYLAND_DISPLAY say nothing: Wine hands the host's on to its programs.
  if (const TBackendEntry* entry = FirstBuilt(backends, TSessionType::Windows))
    return entry->Make();

  const bool wayland =
      !variable("WAYLAND_DISPLAY").empty() || variable("XDG_SESSION_TYPE") == "wayland";
  if (wayland) {
    // A Wayland backend serves only the compositors that offer its protocols:
    // each is asked in turn, and the first that can reach this one wins.
    std::string problems;
    for (const TBackendEntry& entry : backends) {
      if (entry.Session != TSessionType::Wayland || !Built(entry)) continue;
      std::unique_ptr<TBackend> backend = entry.Make();
      const std::string problem = backend->StartProblem();
      if (problem.empty()) return backend;
      problems += (problems.empty() ? "" : "; ") + std::string(entry.Name) + ": " + problem;
    }
    const bool x11Built = FirstBuilt(backends, TSessionType::X11) != nullptr;
    if (!problems.empty()) {
      std::string text =
          "this is a Wayland session, and no Wayland backend can play on it (" + problems + ")";
      if (x11Built) text += X11SessionInstead;
      throw TDesktopError(text);
    }
    // Without a backend of its own, a Wayland session is left to the X11 one
    // where DISPLAY names an X server: XWayland shows it only black, but an X
    // server of the user's own, with the game in it, serves.
    if (variable("DISPLAY").empty()) {
      std::string text =
          "this is a Wayland session, and this build has no Wayland backend (it has " + built + ")";
      if (x11Built)
        text += X11SessionInstead + std::string(", or a build with the ") +
                Names(backends,
                      [](const TBackendEntry& e) { return e.Session == TSessionType::Wayland; }) +
                " backend";
      throw TDesktopError(text);
    }
  }
  if (const TBackendEntry* entry = FirstBuilt(backends, TSessionType::X11)) return entry->Make();
  throw TDesktopError("this build has no backend for an X11 session (it has " + built + ")");
}

}  // namespace tileplayer
