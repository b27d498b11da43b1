// The game as a separate process on the test's X server, read line by line.
#pragma once

#include <QProcess>
#include <QStringList>
#include <string>

namespace tilegame::testing {

// Starts the game binary with `arguments` and stops it when destroyed.
class TRunningGame {
 public:
  // Starts the game; it shows on the X server named by DISPLAY.
  explicit TRunningGame(const QStringList& arguments);
  ~TRunningGame();
  TRunningGame(const TRunningGame&) = delete;
  TRunningGame& operator=(const TRunningGame&) = delete;

  // Returns the next line of standard output without its newline, or an empty
  // string when none comes within a generous while or the game has ended.
  std::string NextLine();

  // Returns what the game wrote to standard error so far, for failure messages.
  std::string Errors();

 private:
  QProcess FProcess;
};

}  // namespace tilegame::testing
