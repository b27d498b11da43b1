// A process of the test's own session given short turns from a thread of the
// test's own, as a busy machine gives them: each turn may end anywhere, in the
// middle of whatever the process was doing for another.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace tileplayer::testing {

class TStarvedProcess {
 public:
  // Stops process `pid` for `stopped` at a time and lets it run for `running`
  // in between, until destroyed; then it runs freely again.
  TStarvedProcess(pid_t pid, std::chrono::milliseconds stopped, std::chrono::milliseconds running)
      : FPid(pid), FThread([this, stopped, running] {
          while (!FQuit) {
            kill(FPid, SIGSTOP);
            std::this_thread::sleep_for(stopped);
            kill(FPid, SIGCONT);
            std::this_thread::sleep_for(running);
          }
        }) {}
  ~TStarvedProcess() {
    FQuit = true;
    FThread.join();
    kill(FPid, SIGCONT);
  }
  TStarvedProcess(const TStarvedProcess&) = delete;
  TStarvedProcess& operator=(const TStarvedProcess&) = delete;

  // Returns the pid that environment variable `name` gives, as the scripts
  // that start a test's session name its pieces, or 0 when it gives none.
  static pid_t FromEnvironment(const char* name) {
    const char* pid = std::getenv(name);
    return pid != nullptr ? static_cast<pid_t>(std::atol(pid)) : 0;
  }

 private:
  pid_t FPid;
  std::atomic<bool> FQuit{false};
  std::thread FThread;
};

}  // namespace tileplayer::testing
