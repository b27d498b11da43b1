// The real player on a real X server that goes away, as at the end of a
// session: idle, and at points of a run on the demo game, with captures
// through shared memory and without. Whatever sanitizer watches it, the player
// must end with one line of its own and status 1.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "form_layout.h"
#include "private_x_server.h"
#include "test_program.h"
#include "xtest_mouse.h"

// Xlib comes after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tileplayer {
namespace {

using testing::TProgram;

struct TWindowOrigin {
  int X = 0;
  int Y = 0;
};

// Returns the screen position of the inside of the viewable top-level window
// titled `title` on `display`, or nothing while there is none.
std::optional<TWindowOrigin> ViewableWindow(Display* display, const char* title) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return std::nullopt;
  std::optional<TWindowOrigin> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes{};
    if (XFetchName(display, children[i], &name) && name != nullptr && std::string(name) == title &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable)
      found = TWindowOrigin{attributes.x + attributes.border_width,
                            attributes.y + attributes.border_width};
    if (name != nullptr) XFree(name);
  }
  if (children != nullptr) XFree(children);
  return found;
}

struct TLossCase {
  const char* Name;
  bool SharedMemory;
  // How many lines the player has written when the server goes: -1 for a
  // player that never pressed Go, 10 for one board read, 11 for its first
  // move's corners, whose clicks follow.
  int LinesBeforeLoss;
  std::chrono::milliseconds Delay;
};

void PrintTo(const TLossCase& c, std::ostream* out) { *out << c.Name; }

class LostDisplayTest : public ::testing::TestWithParam<TLossCase> {};

TEST_P(LostDisplayTest, ThePlayerEndsWithOneLineOfItsOwnAndStatusOne) {
  const TLossCase& c = GetParam();
  testing::TPrivateXServer server({}, "1280x1024x24");
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("QT_QPA_PLATFORM");
  environment.remove("TILEPLAYER_NO_SHM");
  environment.insert("DISPLAY", QString::fromStdString(server.Name()));
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  if (!c.SharedMemory) environment.insert("TILEPLAYER_NO_SHM", "1");

  TProgram player(TILEPLAYER_PATH, {}, environment);
  std::optional<TProgram> game;
  {
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    std::optional<TWindowOrigin> origin;
    for (int i = 0; i < 600 && !origin; ++i) {
      origin = ViewableWindow(display, Form1Caption);
      if (!origin) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(display);
    ASSERT_TRUE(origin) << "the player's window never showed; it said: " << player.Errors();

    if (c.LinesBeforeLoss >= 0) {
      // The game under the picture area, as its user lays the window over it.
      game.emplace(TILEGAME_PATH,
                   QStringList{"--seed", "5", "--at",
                               QString("%1,%2")
                                   .arg(origin->X + Image1Layout.Left)
                                   .arg(origin->Y + Image1Layout.Top)},
                   environment);
      ASSERT_TRUE(game->WaitForLines(1)) << "the game never placed its board";
      TXTestMouse(server.Name())
          .ClickAt(origin->X + Button1Layout.Left + Button1Layout.Width / 2,
                   origin->Y + Button1Layout.Top + Button1Layout.Height / 2);
      ASSERT_TRUE(player.WaitForLines(c.LinesBeforeLoss))
          << "the run did not get that far; the player wrote:\n"
          << player.Output().toStdString() << player.Errors();
    }
  }
  std::this_thread::sleep_for(c.Delay);
  server.Kill();

  EXPECT_EQ(player.ExitCode(), 1);
  EXPECT_EQ(player.Errors(), "tileplayer: lost the connection to X display \"" + server.Name() +
                                 "\"; the X server has ended or closed it.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LostDisplayTest,
    ::testing::Values(
        TLossCase{"IdleWithSharedMemory", true, -1, std::chrono::milliseconds(0)},
        TLossCase{"IdleThroughXGetImage", false, -1, std::chrono::milliseconds(0)},
        TLossCase{"ReadingTheBoardWithSharedMemory", true, 10, std::chrono::milliseconds(0)},
        TLossCase{"ReadingTheBoardThroughXGetImage", false, 10, std::chrono::milliseconds(0)},
        TLossCase{"BetweenClicksWithSharedMemory", true, 11, std::chrono::milliseconds(300)},
        TLossCase{"BetweenClicksThroughXGetImage", false, 11, std::chrono::milliseconds(300)}),
    [](const ::testing::TestParamInfo<TLossCase>& param) { return param.param.Name; });

}  // namespace
}  // namespace tileplayer

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
