// The program itself on a compositor that lacks the wlroots protocols: it
// must end at once with one line of its own, not with a toolkit's abort.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bare_compositor.h"

extern char** environ;

namespace tileplayer::test {
namespace {

struct TRunResult {
  int ExitCode = -1;
  std::string Output;
};

// Runs the program with `environment` alone, and the sanitizers' options of
// this process, and returns its exit code and what it wrote to stdout and
// stderr together.
TRunResult RunProgram(const std::vector<std::string>& environment) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("cannot make a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::string program = TILEPLAYER_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  std::vector<std::string> variables = environment;
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) variables.push_back(name + std::string("=") + value);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  TRunResult result;
  if (spawned != 0) {
    close(pipeEnds[0]);
    throw std::runtime_error("cannot run " + program);
  }
  char buffer[4096];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    result.Output.append(buffer, static_cast<std::size_t>(got));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  return result;
}

// Expects `run` to have ended with the one line of a Wayland session on the
// compositor at `socket`, which no Wayland backend can play on.
void ExpectNoWaylandBackend(const TRunResult& run, const std::string& socket) {
  EXPECT_EQ(run.ExitCode, 1);
  // The other Wayland backends this build has add their own clauses.
  const std::string start =
      "tileplayer: this is a Wayland session, and no Wayland backend can play on it "
      "(wlroots: the Wayland compositor on \"" +
      socket +
      "\" offers no wlr-screencopy-unstable-v1 to read the screen (sway, Hyprland, "
      "river, labwc, Wayfire and other wlroots-based compositors offer it), no "
      "wlr-virtual-pointer-unstable-v1 to click (sway, Hyprland, river, labwc, Wayfire "
      "and other wlroots-based compositors offer it) and no ext-idle-notify-v1 or "
      "org_kde_kwin_idle to see the user take the mouse back (sway, Hyprland, river and "
      "labwc offer them)";
  const std::string end =
      "); the X11 backend reads only black through XWayland: play in an X11 session instead. "
      "`tileplayer --analyze PICTURE...` works without it.\n";
  EXPECT_EQ(run.Output.substr(0, start.size()), start);
  EXPECT_TRUE(run.Output.ends_with(end)) << run.Output;
  EXPECT_EQ(std::count(run.Output.begin(), run.Output.end(), '\n'), 1) << run.Output;
}

TEST(ProgramStart, OnACompositorWithoutTheProtocolsEndsWithOneLine) {
  TBareCompositor compositor;
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  {
    // Chosen by name, the backend is not asked by the loader; the window's
    // platform check asks it before Qt opens a window that could not play.
    const TRunResult forced =
        RunProgram({"WAYLAND_DISPLAY=" + compositor.SocketName(), "XDG_RUNTIME_DIR=" + runtime,
                    "TILEPLAYER_BACKEND=wlroots", "PATH=/usr/bin:/bin"});
    EXPECT_EQ(forced.ExitCode, 1);
    EXPECT_EQ(std::count(forced.Output.begin(), forced.Output.end(), '\n'), 1) << forced.Output;
    // The user chose the backend, not the window's platform.
    EXPECT_EQ(
        forced.Output.rfind("tileplayer: the wlroots backend, chosen by "
                            "TILEPLAYER_BACKEND='wlroots', cannot play here: the Wayland "
                            "compositor on \"" +
                                compositor.SocketName() + "\" offers no wlr-screencopy-unstable-v1",
                            0),
        0u)
        << forced.Output;
  }
  // Whether or not DISPLAY names XWayland, the X11 backend would read only
  // black there: the line offers what would play. The window's platform is
  // left for the program to choose.
  for (const char* display : {"", ":4711"}) {
    SCOPED_TRACE(std::string("DISPLAY=") + display);
    std::vector<std::string> environment{"WAYLAND_DISPLAY=" + compositor.SocketName(),
                                         "XDG_RUNTIME_DIR=" + runtime, "PATH=/usr/bin:/bin"};
    if (*display != '\0') environment.push_back(std::string("DISPLAY=") + display);
    ExpectNoWaylandBackend(RunProgram(environment), compositor.SocketName());
  }
}

}  // namespace
}  // namespace tileplayer::test
