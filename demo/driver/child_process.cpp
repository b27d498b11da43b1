/*
 * Starts a program with posix_spawn and collects its standard output through a non-blocking pipe
 * until it ends or is stopped. The constructor makes the pipe and the process, ReadLines drains
 * the pipe through the line splitter, and EndedHow and Stop follow the process itself. Pipe and
 * process end separately, so lines may still wait to be read after the exit status is known.
 * Reaped_ guards the process id: once waitpid has given its answer, no later call waits on that id
 * or signals it.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <thread>

#include "driver_error.h"

extern char** environ;

namespace tiledemo {

namespace {

std::string SystemError(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// Unpacks the status word of waitpid, which holds the cause and its number together: on Linux a
// raw 768 is 3 * 256 and gives "exit status 3".
std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// Frees the spawn attributes on every path out of the constructor.
class TSpawnActions {
 public:
  TSpawnActions() {
    if (const int error = posix_spawn_file_actions_init(&Actions_); error != 0)
      throw TDriverError(SystemError("cannot prepare a child process", error));
  }
  ~TSpawnActions() { posix_spawn_file_actions_destroy(&Actions_); }
  TSpawnActions(const TSpawnActions&) = delete;
  TSpawnActions& operator=(const TSpawnActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &Actions_; }

 private:
  posix_spawn_file_actions_t Actions_;
};

}  // namespace

TChildProcess::TChildProcess(std::string name, const std::string& program,
                             const std::vector<std::string>& arguments)
    : Name_(std::move(name)) {
  // Close-on-exec keeps the pipe of one child out of the other child.
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0)
    throw TDriverError(SystemError("cannot make a pipe for " + Name_, errno));
  TSpawnActions actions;
  // dup2 onto standard output clears close-on-exec for the copy the child keeps.
  int error = posix_spawn_file_actions_adddup2(actions.Get(), ends[1], STDOUT_FILENO);
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of `words`, so `words` must stay unchanged until posix_spawn has
  // returned.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (error == 0)
    error = posix_spawn(&Pid_, program.c_str(), actions.Get(), nullptr, argv.data(), environ);
  // The parent must drop its write end: while it stayed open, read would never report the end of
  // the output.
  close(ends[1]);
  if (error != 0) {
    close(ends[0]);
    throw TDriverError(SystemError("cannot start " + Name_ + " (" + program + ")", error));
  }
  OutputFd_ = ends[0];
  if (fcntl(OutputFd_, F_SETFL, O_NONBLOCK) != 0) {
    const int fcntlError = errno;
    // The destructor does not run for an object whose constructor throws, so the child and the
    // pipe are cleaned up here; errno was saved first because these calls may change it.
    Stop(std::chrono::milliseconds(0));
    ClosePipe();
    throw TDriverError(SystemError("cannot read the output of " + Name_, fcntlError));
  }
}

TChildProcess::~TChildProcess() {
  Stop(std::chrono::milliseconds(3000));
  ClosePipe();
}

void TChildProcess::ClosePipe() {
  if (OutputFd_ >= 0) close(OutputFd_);
  OutputFd_ = -1;
}

void TChildProcess::ReadLines(std::vector<std::string>& lines) {
  if (OutputFd_ < 0) return;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t got = read(OutputFd_, buffer.data(), buffer.size());
    if (got > 0) {
      Splitter_.Append(buffer.data(), static_cast<std::size_t>(got), lines);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // End of output, or a pipe that can no longer be read: either way no more lines come.
    Splitter_.Finish(lines);
    ClosePipe();
    return;
  }
}

std::optional<std::string> TChildProcess::EndedHow() {
  if (Reaped_) return EndedHow_;
  int status = 0;
  const pid_t got = waitpid(Pid_, &status, WNOHANG);
  if (got == 0) return std::nullopt;
  Reaped_ = true;
  EndedHow_ = got == Pid_ ? DescribeStatus(status) : SystemError("lost track", errno);
  return EndedHow_;
}

void TChildProcess::Stop(std::chrono::milliseconds patience) {
  if (Pid_ <= 0 || EndedHow()) return;
  kill(Pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (EndedHow()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The child may have ended during the last sleep; this look reaps it and spares the SIGKILL.
  if (EndedHow()) return;
  // An unreaped child keeps its process id even when it is dead, so the signal cannot reach
  // another process.
  kill(Pid_, SIGKILL);
  int status = 0;
  pid_t got = -1;
  do {
    got = waitpid(Pid_, &status, 0);
  } while (got < 0 && errno == EINTR);
  Reaped_ = true;
  EndedHow_ = got == Pid_ ? DescribeStatus(status) : SystemError("lost track", errno);
}

}  // namespace tiledemo
