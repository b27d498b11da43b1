// What the backend says on a compositor that is not a wlroots one, and when the
// compositor goes away.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bare_compositor.h"
#include "desktop_error.h"
#include "wayland_connection.h"
#include "wlroots_backend.h"
#include "wlroots_error.h"
#include "wlroots_idle_watch.h"
#include "wlroots_pointer.h"
#include "wlroots_screen.h"

namespace tileplayer::test {
namespace {

// Returns the message of the TWlrootsError that `action` throws, or a note
// that it threw none.
std::string ErrorOf(const std::function<void()>& action) {
  // Only TWlrootsError is turned into text. An exception of another type passes through and fails
  // the test by itself.
  try {
    action();
  } catch (const TWlrootsError& error) {
    return error.what();
  }
  // Matches none of the expected messages, so a part that throws nothing shows up as a readable
  // mismatch.
  return "(no error)";
}

TEST(MissingProtocols, EachPartNamesTheProtocolItLacksAndWhoOffersIt) {
  TBareCompositor compositor;
  TWaylandConnection connection(compositor.SocketName());
  const std::string on = "the Wayland compositor on \"" + compositor.SocketName() + "\" offers no ";
  // Each part lives only inside its lambda, so the constructor alone must throw. All three share
  // one connection, which therefore has to stay usable after a constructor has failed on it.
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

// Sets WAYLAND_DISPLAY for the life of the object, as the backend reads it.
class TWaylandDisplayScope {
 public:
  explicit TWaylandDisplayScope(const std::string& name) {
    // Copied into a string before the setenv below, which may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv("WAYLAND_DISPLAY")) FOld = old;
    setenv("WAYLAND_DISPLAY", name.c_str(), 1);
  }
  ~TWaylandDisplayScope() {
    // An empty FOld means the variable was unset, which differs from set but empty: a former value
    // of "" is put back as "", not removed.
    if (FOld)
      setenv("WAYLAND_DISPLAY", FOld->c_str(), 1);
    else
      unsetenv("WAYLAND_DISPLAY");
  }
  // A copy would restore the variable a second time, possibly over a value set since.
  TWaylandDisplayScope(const TWaylandDisplayScope&) = delete;
  TWaylandDisplayScope& operator=(const TWaylandDisplayScope&) = delete;

 private:
  std::optional<std::string> FOld;
};

TEST(MissingProtocols, TheBackendNamesEveryMissingProtocolAtStartUp) {
  TBareCompositor compositor;
  // Set before MakeBackend so that the backend finds the bare compositor. Being declared after the
  // compositor, it is destroyed first, so the old display name is back before the compositor goes.
  const TWaylandDisplayScope display(compositor.SocketName());
  const std::unique_ptr<TBackend> backend = wlroots::MakeBackend();
  EXPECT_EQ(backend->StartProblem(),
            "the Wayland compositor on \"" + compositor.SocketName() +
                "\" offers no wlr-screencopy-unstable-v1 to read the screen (sway, Hyprland, "
                "river, labwc, Wayfire and other wlroots-based compositors offer it), no "
                "wlr-virtual-pointer-unstable-v1 to click (sway, Hyprland, river, labwc, Wayfire "
                "and other wlroots-based compositors offer it) and no ext-idle-notify-v1 or "
                "org_kde_kwin_idle to see the user take the mouse back (sway, Hyprland, river and "
                "labwc offer them)");
  // A run that goes ahead all the same ends on the program's own error.
  EXPECT_THROW(backend->CreateScreen(), TDesktopError);
  EXPECT_THROW(backend->CreateMouse(), TDesktopError);
}

TEST(MissingProtocols, TheBackendSaysWhenNoCompositorAnswers) {
  const TWaylandDisplayScope display("tileplayer-no-such-display");
  EXPECT_EQ(wlroots::MakeBackend()->StartProblem(),
            "cannot connect to Wayland display \"tileplayer-no-such-display\"");
}

TEST(MissingProtocols, TheBackendSeesTheCompositorEnd) {
  // Held by pointer so that the test can end the compositor midway while the display name and the
  // backend stay in place.
  auto compositor = std::make_unique<TBareCompositor>();
  const TWaylandDisplayScope display(compositor->SocketName());
  const std::unique_ptr<TBackend> backend = wlroots::MakeBackend();
  // Asked while the compositor still runs, so that the true below can only come from its end.
  EXPECT_FALSE(backend->ConnectionBroken(nullptr));
  compositor.reset();
  EXPECT_TRUE(backend->ConnectionBroken(nullptr));
}

TEST(MissingProtocols, NoCompositorToConnectTo) {
  // The name goes straight to the constructor, so WAYLAND_DISPLAY plays no part here.
  EXPECT_EQ(ErrorOf([] { TWaylandConnection connection("tileplayer-no-such-display"); }),
            "cannot connect to Wayland display \"tileplayer-no-such-display\"");
}

TEST(MissingProtocols, ACompositorThatEndsFailsTheNextStepWithAnError) {
  TBareCompositor compositor;
  TWaylandConnection connection(compositor.SocketName());
  // Stopped rather than destroyed, because the expected message still asks the object for its
  // socket name.
  compositor.Stop();
  const std::string error = ErrorOf([&] { connection.Roundtrip("a test step"); });
  // rfind with position 0 can match only at the very start, so 0 means the error begins with this
  // text. Whatever follows the step's name is left open, and the whole error is printed on
  // failure.
  EXPECT_EQ(error.rfind("lost the connection to Wayland display \"" + compositor.SocketName() +
                            "\" during a test step",
                        0),
            0u)
      << error;
}

}  // namespace
}  // namespace tileplayer::test
