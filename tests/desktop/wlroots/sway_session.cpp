/*
 * Drives the running sway by spawning swaymsg once per command and waiting for its exit status.
 * The fixture resets both outputs before and after each test, so a test may rearrange them freely.
 * Without sway's environment variables it skips the test and sends nothing.
 */
#include "sway_session.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace tileplayer::test {

bool UnderSway() {
  const char* socket = std::getenv("SWAYSOCK");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return socket != nullptr && *socket != '\0' && display != nullptr && *display != '\0';
}

void Swaymsg(const std::string& command) {
  std::string program = "swaymsg";
  std::string quiet = "-q";
  std::string argument = command;
  char* argv[] = {program.data(), quiet.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "swaymsg", nullptr, nullptr, argv, environ) != 0)
    throw std::runtime_error("cannot run swaymsg");
  int status = 0;
  waitpid(pid, &status, 0);
  // A swaymsg killed by a signal counts as a refusal too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("sway refused: " + command);
}

void ResetOutputs() {
  const std::string mode = std::to_string(OutputWidth) + "x" + std::to_string(OutputHeight);
  Swaymsg("output HEADLESS-1 enable transform normal scale 1 render_bit_depth 8 mode " + mode +
          " pos 0 0");
  Swaymsg("output HEADLESS-2 enable transform normal scale 1 render_bit_depth 8 mode " + mode +
          " pos " + std::to_string(OutputWidth) + " 0");
}

void TSwayTest::SetUp() {
  if (!UnderSway()) GTEST_SKIP() << "no sway: run under tests/run-with-sway.sh --outputs 2";
  ResetOutputs();
}

void TSwayTest::TearDown() {
  // Googletest calls TearDown even after SetUp has skipped, so without this check a skipped test
  // would still run swaymsg.
  if (UnderSway()) ResetOutputs();
}

}  // namespace tileplayer::test
