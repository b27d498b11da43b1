// The probe of the compositor's socket that the start-up check and the Wayland
// backends share: a refusal is the only answer against the compositor.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wayland_socket.h"

namespace tileplayer {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for the test's scope.
class TVariable {
 public:
  TVariable(const char* name, std::optional<std::string> value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~TVariable() {
    if (FOld)
      setenv(FName, FOld->c_str(), 1);
    else
      unsetenv(FName);
  }
  TVariable(const TVariable&) = delete;
  TVariable& operator=(const TVariable&) = delete;

 private:
  const char* FName;
  std::optional<std::string> FOld;
};

// A listening socket at `path`, as a compositor's; Close() leaves the file
// behind, refusing, as a killed compositor does.
class TListener {
 public:
  explicit TListener(const std::string& path) : FFd(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (FFd < 0 || bind(FFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(FFd, 4) != 0)
      ADD_FAILURE() << "cannot listen at " << path;
  }
  ~TListener() { Close(); }
  TListener(const TListener&) = delete;
  TListener& operator=(const TListener&) = delete;
  void Close() {
    if (FFd >= 0) close(FFd);
    FFd = -1;
  }

 private:
  int FFd;
};

class WaylandSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tileplayer-probe.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    FRuntime = pattern;
  }
  void TearDown() override { fs::remove_all(FRuntime); }

  std::string FRuntime;
  TVariable FSocket{"WAYLAND_SOCKET", std::nullopt};
};

TEST_F(WaylandSocketTest, RefusalAloneCountsAgainstTheCompositor) {
  const std::string longName(200, 'w');
  struct TCase {
    const char* Name;
    std::optional<std::string> Runtime;
    std::optional<std::string> Display;
    bool Listening;
    std::string Path;
    std::string Problem;
  };
  const std::vector<TCase> cases{
      {"answering", FRuntime, "wayland-7", true, FRuntime + "/wayland-7", ""},
      {"wayland-0 by default", FRuntime, std::nullopt, true, FRuntime + "/wayland-0", ""},
      {"a path of its own", "/nonexistent", FRuntime + "/elsewhere", true, FRuntime + "/elsewhere",
       ""},
      {"left behind, refusing", FRuntime, "wayland-7", false, FRuntime + "/wayland-7",
       "no Wayland compositor answers at \"" + FRuntime + "/wayland-7\""},
      {"no runtime folder", std::nullopt, "wayland-7", false, "",
       "XDG_RUNTIME_DIR is not set, so no Wayland compositor can be found"},
      {"too long for a socket", FRuntime, longName, false, FRuntime + "/" + longName,
       "no Wayland compositor answers at \"" + FRuntime + "/" + longName + "\""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TVariable runtime("XDG_RUNTIME_DIR", c.Runtime);
    const TVariable display("WAYLAND_DISPLAY", c.Display);
    std::optional<TListener> listener;
    if (!c.Path.empty() && c.Path.size() < sizeof(sockaddr_un::sun_path)) {
      listener.emplace(c.Path);
      if (!c.Listening) listener->Close();
    }
    const TWaylandProbe probe = ProbeWaylandSocket();
    EXPECT_EQ(probe.Path, c.Path);
    EXPECT_EQ(probe.Problem, c.Problem);
    if (!c.Path.empty()) fs::remove(c.Path);
  }
}

// What the probe cannot ask counts as an answer: the real connection that
// follows speaks for itself.
TEST_F(WaylandSocketTest, WhatCannotBeAskedCountsAsAnswering) {
  const TVariable runtime("XDG_RUNTIME_DIR", FRuntime);
  const TVariable display("WAYLAND_DISPLAY", "wayland-7");
  {
    const TVariable handed("WAYLAND_SOCKET", "3");
    EXPECT_EQ(ProbeWaylandSocket().Problem, "");
  }
  // No compositor listens, but no socket can be made to ask it with.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  std::vector<int> taken;
  rlimit few = old;
  few.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  for (int fd = dup(0); fd >= 0; fd = dup(0)) taken.push_back(fd);
  const TWaylandProbe probe = ProbeWaylandSocket();
  for (const int fd : taken) close(fd);
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(probe.Problem, "");
}

}  // namespace
}  // namespace tileplayer
