// The player when its KWin ends under it: one line of its own and exit code 1,
// whether KWin was told to end or killed outright.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "kwin_session.h"

namespace tileplayer::test {
namespace {

// Returns the process that serves the session's Wayland socket: KWin itself.
pid_t CompositorProcess() {
  const std::string path =
      std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + std::getenv("WAYLAND_DISPLAY");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ucred peer{};
  socklen_t size = sizeof peer;
  const bool known =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
  close(fd);
  return known ? peer.pid : 0;
}

class TKwinGoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UnderKwin()) GTEST_SKIP() << "no KWin: run under tests/run-with-kwin.sh";
    if (std::getenv("TILEPLAYER_TEST_END_KWIN") == nullptr)
      GTEST_SKIP() << "ends the session's KWin: set TILEPLAYER_TEST_END_KWIN to TERM or KILL";
  }
};

TEST_F(TKwinGoneTest, ThePlayerEndsWithItsOwnLine) {
  const bool kill = std::string(std::getenv("TILEPLAYER_TEST_END_KWIN")) == "KILL";
  QProcess player;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  player.setProcessEnvironment(environment);
  player.start(QStringLiteral(TILEPLAYER_PROGRAM), {});
  ASSERT_TRUE(player.waitForStarted(10000));
  // Long enough for the window to show, and the screen and mouse to open.
  ASSERT_FALSE(player.waitForFinished(5000)) << player.readAllStandardError().toStdString();
  const pid_t compositor = CompositorProcess();
  ASSERT_GT(compositor, 0);
  ASSERT_EQ(::kill(compositor, kill ? SIGKILL : SIGTERM), 0);
  ASSERT_TRUE(player.waitForFinished(20000)) << "the player outlived KWin";
  const std::string errors = player.readAllStandardError().toStdString();
  EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << errors;
  EXPECT_EQ(player.exitCode(), 1) << errors;
  EXPECT_EQ(errors.rfind("tileplayer: lost the connection to KWin on \"", 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

}  // namespace
}  // namespace tileplayer::test
