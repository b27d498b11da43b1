// A program the demo starts, whose standard output comes back on a pipe.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "line_splitter.h"

namespace tiledemo {

// A running child process with its standard output on a non-blocking pipe;
// its standard error is the demo's own. Destruction stops and reaps it.
class TChildProcess {
 public:
  // Starts `program` with `arguments`; `name` is used in messages. Throws
  // TDriverError when the program cannot be started.
  TChildProcess(std::string name, const std::string& program,
                const std::vector<std::string>& arguments);
  // Stops the child as Stop() does, if that has not happened yet.
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  // Returns the name given at the start, for messages.
  const std::string& Name() const { return Name_; }
  // Returns the child's process id.
  pid_t Pid() const { return Pid_; }
  // Returns the read end of the output pipe, or -1 once the output has ended.
  int OutputFd() const { return OutputFd_; }

  // Reads what the pipe holds now and appends each complete line to `lines`;
  // at the end of the output it appends the unfinished line too and closes
  // the pipe. Never blocks.
  void ReadLines(std::vector<std::string>& lines);
  // Returns the child's exit status text ("exit status 1", "killed by signal 9")
  // once it has ended, reaping it; nothing while it runs.
  std::optional<std::string> EndedHow();
  // Asks the child to end with SIGTERM, sends SIGKILL if it is still running
  // after `patience`, and reaps it. Does nothing once it has been reaped.
  void Stop(std::chrono::milliseconds patience);

 private:
  void ClosePipe();

  std::string Name_;
  pid_t Pid_ = -1;
  int OutputFd_ = -1;
  bool Reaped_ = false;
  std::string EndedHow_;
  TLineSplitter Splitter_;
};

}  // namespace tiledemo
