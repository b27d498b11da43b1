/*
 * Starts an Xvfb child process, learns its display number through a pipe and ends it again. The
 * constructor returns only once that number has arrived, so clients can connect straight away; the
 * process id then stays set until the server has been killed and reaped.
 */
#include "private_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace tileplayer::testing {

TPrivateXServer::TPrivateXServer(const std::vector<std::string>& arguments,
                                 const std::string& screen) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Xvfb writes the display number it picked to this descriptor once it listens.
  std::vector<std::string> words = {"Xvfb", "-displayfd", "3",   "-screen", "0",
                                    screen, "-nolisten",  "tcp", "-noreset"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of `words`, which must not change until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&FPid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, an Xvfb that dies early gives end of file at once instead
  // of a full timeout.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("cannot start Xvfb");
  }

  std::string number;
  pollfd fd{pipeFds[0], POLLIN, 0};
  while (number.empty() || number.back() != '\n') {
    char c = 0;
    // The ten seconds apply to each byte.
    if (poll(&fd, 1, 10000) <= 0 || read(pipeFds[0], &c, 1) != 1) break;
    number += c;
  }
  close(pipeFds[0]);
  if (number.empty() || number.back() != '\n') {
    // A throwing constructor runs no destructor, so the child is reaped here.
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
    throw std::runtime_error("Xvfb did not start");
  }
  number.pop_back();
  // "5\n" becomes ":5".
  FName = ":" + number;
}

TPrivateXServer::~TPrivateXServer() { Kill(); }

void TPrivateXServer::Kill() {
  // Makes the destructor harmless after an explicit Kill.
  if (FPid < 0) return;
  kill(FPid, SIGTERM);
  waitpid(FPid, nullptr, 0);
  FPid = -1;
}

}  // namespace tileplayer::testing
