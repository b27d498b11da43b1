/*
 * Tests a Wayland connection for the protocols the backend works through and gathers the absent
 * ones into one sentence for the user. The start-up check opens a connection just for this and
 * turns a failure to connect into text as well, so an empty string means no problem was found.
 */
#include "protocol_check.h"

#include <vector>

#include "wayland_connection.h"
#include "wlroots_error.h"

namespace tileplayer {
namespace {

constexpr const char* WlrootsCompositors =
    "sway, Hyprland, river, labwc, Wayfire and other wlroots-based compositors";

}  // namespace

std::string MissingProtocols(const TWaylandConnection& connection) {
  std::vector<std::string> missing;
  if (connection.ScreencopyManager() == nullptr)
    missing.push_back(std::string("wlr-screencopy-unstable-v1 to read the screen (") +
                      WlrootsCompositors + " offer it)");
  if (connection.VirtualPointerManager() == nullptr)
    missing.push_back(std::string("wlr-virtual-pointer-unstable-v1 to click (") +
                      WlrootsCompositors + " offer it)");
  // Either idle protocol is enough, so this is reported only when both are absent.
  if (connection.IdleNotifier() == nullptr && connection.KdeIdle() == nullptr)
    missing.push_back(
        "ext-idle-notify-v1 or org_kde_kwin_idle to see the user take the mouse back (sway, "
        "Hyprland, river and labwc offer them)");
  if (missing.empty()) return {};
  std::string text =
      "the Wayland compositor on \"" + connection.Name() + "\" offers no " + missing.front();
  // Three entries a, b, c read "no a, no b and no c".
  for (std::size_t i = 1; i < missing.size(); ++i)
    text += (i + 1 == missing.size() ? " and no " : ", no ") + missing[i];
  return text;
}

std::string WlrootsStartProblem() {
  try {
    const TWaylandConnection connection;
    return MissingProtocols(connection);
  } catch (const TWlrootsError& error) {
    return error.what();
  }
}

}  // namespace tileplayer
