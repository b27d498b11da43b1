// What the backend says on a compositor that is not a wlroots one, and when the
// compositor goes away.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bare_compositor.h"
#include "wayland_connection.h"
#include "wlroots_error.h"
#include "wlroots_idle_watch.h"
#include "wlroots_pointer.h"
#include "wlroots_screen.h"

namespace tileplayer::test {
namespace {

// Returns the message of the TWlrootsError that `action` throws, or a note
// that it threw none.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const TWlrootsError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(MissingProtocols, EachPartNamesTheProtocolItLacksAndWhoOffersIt) {
  TBareCompositor compositor;
  TWaylandConnection connection(compositor.SocketName());
  const std::string on = "the Wayland compositor on \"" + compositor.SocketName() + "\" offers no ";
  EXPECT_EQ(ErrorOf([&] { TWlrootsScreen screen(connection); }),
            on + "zwlr_screencopy_manager_v1 (wlr-screencopy-unstable-v1), which tileplayer needs "
                 "to read the screen; sway, Hyprland, river, labwc, Wayfire and other "
                 "wlroots-based compositors offer it");
  EXPECT_EQ(ErrorOf([&] { TWlrootsPointer pointer(connection); }),
            on + "zwlr_virtual_pointer_manager_v1 (wlr-virtual-pointer-unstable-v1), which "
                 "tileplayer needs to click; sway, Hyprland, river, labwc, Wayfire and other "
                 "wlroots-based compositors offer it");
  EXPECT_EQ(ErrorOf([&] { TWlrootsIdleWatch watch(connection); }),
            on + "ext_idle_notifier_v1 (ext-idle-notify-v1, or org_kde_kwin_idle), which "
                 "tileplayer needs to see the user take the mouse back; sway, Hyprland, river "
                 "and labwc offer it");
}

TEST(MissingProtocols, NoCompositorToConnectTo) {
  EXPECT_EQ(ErrorOf([] { TWaylandConnection connection("tileplayer-no-such-display"); }),
            "cannot connect to Wayland display \"tileplayer-no-such-display\"");
}

TEST(MissingProtocols, ACompositorThatEndsFailsTheNextStepWithAnError) {
  TBareCompositor compositor;
  TWaylandConnection connection(compositor.SocketName());
  compositor.Stop();
  const std::string error = ErrorOf([&] { connection.Roundtrip("a test step"); });
  EXPECT_EQ(error.rfind("lost the connection to Wayland display \"" + compositor.SocketName() +
                            "\" during a test step",
                        0),
            0u)
      << error;
}

}  // namespace
}  // namespace tileplayer::test
