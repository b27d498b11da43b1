// The display connection's failures: a display that is not there, one that
// goes away, and servers without the extensions the fast paths use.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdlib>
#include <memory>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "desktop_canvas.h"
#include "desktop_error.h"
#include "desktop_test_support.h"
#include "private_x_server.h"
#include "x_display.h"
#include "xtest_mouse.h"

namespace tileplayer {
namespace {

// The message of the TDesktopError that `action` throws, or a note that it threw none.
std::string DesktopErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const TDesktopError& error) {
    return error.what();
  }
  return "(no TDesktopError)";
}

const struct {
  const char* Name;
  std::function<void(const std::string&)> Open;
} Openers[] = {
    {"canvas", [](const std::string& name) { TDesktopCanvas canvas(name); }},
    {"mouse", [](const std::string& name) { TXTestMouse mouse(name); }},
};

TEST(DesktopOpenTest, ADisplayThatIsNotThereIsAnErrorNamingIt) {
  const std::string name = testing::UnusedDisplayName();
  for (const auto& opener : Openers) {
    SCOPED_TRACE(opener.Name);
    EXPECT_EQ(DesktopErrorOf([&] { opener.Open(name); }), "cannot open X display \"" + name + "\"");
  }
}

TEST(DesktopOpenTest, NoDisplayNamedAnywhereIsAnErrorSayingSo) {
  const testing::TScopedEnvironment noDisplay("DISPLAY", std::nullopt);
  for (const auto& opener : Openers) {
    SCOPED_TRACE(opener.Name);
    EXPECT_NE(DesktopErrorOf([&] { opener.Open(""); }).find("DISPLAY is not set"),
              std::string::npos);
  }
}

// Returns the descriptors of this process's sockets. (Listing /proc/self/fd
// opens a descriptor of its own, which is no socket.)
std::set<int> OpenSockets() {
  std::set<int> sockets;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code unreadable;
    const auto target = std::filesystem::read_symlink(entry.path(), unreadable);
    if (target.string().starts_with("socket:"))
      sockets.insert(std::stoi(entry.path().filename().string()));
  }
  return sockets;
}

// Returns the socket that `open` added to this process, or -1 unless just one.
int NewSocket(const std::function<void()>& open) {
  const std::set<int> before = OpenSockets();
  open();
  std::vector<int> added;
  for (const int socket : OpenSockets())
    if (!before.contains(socket)) added.push_back(socket);
  return added.size() == 1 ? added[0] : -1;
}

TEST(DesktopLostConnectionTest, EveryCallAfterwardsThrowsInsteadOfEndingTheProcess) {
  std::optional<TDesktopCanvas> canvas;
  std::optional<TXTestMouse> mouse;
  const int canvasSocket = NewSocket([&] { canvas.emplace(""); });
  const int mouseSocket = NewSocket([&] { mouse.emplace(""); });
  ASSERT_GE(canvasSocket, 0);
  ASSERT_GE(mouseSocket, 0);
  // As if the server had gone away: the sockets stay open but carry nothing.
  shutdown(canvasSocket, SHUT_RDWR);
  shutdown(mouseSocket, SHUT_RDWR);

  std::uint32_t pixel = 0;
  const std::function<void()> calls[] = {
      [&] { canvas->Width(); },
      [&] { canvas->Height(); },
      [&] {
        canvas->CopyRect({0, 0, 1, 1}, &pixel, 1);
      },
      [&] { mouse->ClickAt(5, 5); },
      [&] { mouse->CursorPos(); },
  };
  for (const auto& call : calls) {
    const std::string message = DesktopErrorOf(call);
    EXPECT_NE(message.find("lost the connection to X display"), std::string::npos)
        << "call " << &call - calls << ": " << message;
  }
  // And both can still be destroyed.
  canvas.reset();
  mouse.reset();
}

// Destroyed by exit() after the statics of the desktop library, as the
// program's own canvas is when Qt ends the process on a broken connection.
std::unique_ptr<TDesktopCanvas> SharedCanvasAtExit;
std::unique_ptr<TDesktopCanvas> GetImageCanvasAtExit;
std::unique_ptr<TXTestMouse> MouseAtExit;

TEST(DesktopLostServerTest, ConnectionsOutlivingTheirServerUntilExitEndTheProcessCleanly) {
  EXPECT_EXIT(
      {
        testing::TPrivateXServer server({});
        SharedCanvasAtExit = std::make_unique<TDesktopCanvas>(server.Name());
        GetImageCanvasAtExit =
            std::make_unique<TDesktopCanvas>(server.Name(), TCaptureMethod::GetImage);
        MouseAtExit = std::make_unique<TXTestMouse>(server.Name());
        std::uint32_t pixel = 0;
        SharedCanvasAtExit->CopyRect({0, 0, 1, 1}, &pixel, 1);
        GetImageCanvasAtExit->CopyRect({0, 0, 1, 1}, &pixel, 1);
        if (!SharedCanvasAtExit->UsesSharedMemory()) std::exit(2);
        server.Kill();
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "^$");
}

// The server can go between the check for a hang-up and the next write, by
// this program's connections or Qt's, as it did in about one run of the player
// in twenty-five: that write must fail, not end the process with SIGPIPE before
// the lost connection is reported. A pipe with no reader stands for the socket,
// since Xlib itself reads the hang-up first whenever it can.
TEST(DesktopLostServerTest, AWriteToAServerThatHasGoneIsAnErrorNotASignal) {
  EXPECT_EXIT(
      {
        signal(SIGPIPE, SIG_DFL);
        testing::TPrivateXServer server({});
        TXDisplay display(server.Name());
        // Gone first, so that a death here leaves no server holding the test's pipe.
        server.Kill();
        int ends[2];
        if (pipe(ends) != 0) std::exit(2);
        close(ends[0]);
        const bool failed = write(ends[1], "x", 1) < 0 && errno == EPIPE;
        std::exit(failed ? 7 : 3);
      },
      ::testing::ExitedWithCode(7), "^$");
}

TEST(DesktopLostServerTest, ACanvasWhoseServerHasGoneIsDestroyedWithoutLeavingAnythingBehind) {
  const int filesBefore = testing::OpenFileCount();
  {
    testing::TPrivateXServer server({});
    TDesktopCanvas canvas(server.Name());
    ASSERT_TRUE(canvas.UsesSharedMemory());
    std::vector<std::uint32_t> rows(CaptureSize * CaptureSize);
    canvas.CopyRect({0, 0, CaptureSize, CaptureSize}, rows.data(), CaptureSize);
    ASSERT_EQ(testing::SegmentsCreatedHere().size(), 1u);
    server.Kill();
    EXPECT_NE(DesktopErrorOf([&] {
                canvas.CopyRect({0, 0, 1, 1}, rows.data(), 1);
              }).find("lost the connection to X display"),
              std::string::npos);
  }
  EXPECT_TRUE(testing::SegmentsCreatedHere().empty());
  EXPECT_EQ(testing::OpenFileCount(), filesBefore);
}

class MissingExtensionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Server = new testing::TPrivateXServer({"-extension", "MIT-SHM", "-extension", "XTEST"});
  }
  static void TearDownTestSuite() {
    delete Server;
    Server = nullptr;
  }
  static testing::TPrivateXServer* Server;
};
testing::TPrivateXServer* MissingExtensionTest::Server = nullptr;

TEST_F(MissingExtensionTest, WithoutMitShmTheCanvasCapturesThroughXGetImage) {
  TDesktopCanvas canvas(Server->Name());
  EXPECT_FALSE(canvas.UsesSharedMemory());
  std::vector<std::uint32_t> rows(64 * 64, 0);
  canvas.CopyRect({-32, -32, 32, 32}, rows.data(), 64);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const bool offScreen = i % 64 < 32 || i / 64 < 32;
    if (offScreen)
      ASSERT_EQ(rows[i], 0xFF000000u) << "pixel " << i;
    else
      ASSERT_EQ(rows[i] >> 24, 0xFFu) << "pixel " << i;
  }
  EXPECT_TRUE(testing::SegmentsCreatedHere().empty());
}

TEST_F(MissingExtensionTest, WithoutXTestTheMouseIsAnErrorNamingTheExtension) {
  const std::string message = DesktopErrorOf([] { TXTestMouse mouse(Server->Name()); });
  EXPECT_NE(message.find("XTEST"), std::string::npos) << message;
  EXPECT_NE(message.find("\"" + Server->Name() + "\""), std::string::npos) << message;
}

}  // namespace
}  // namespace tileplayer
