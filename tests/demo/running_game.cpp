/*
 * Runs the game as a child process through one QProcess, from which lines and errors are read
 * until the destructor ends it.
 */
#include "running_game.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>

namespace tilegame::testing {

namespace {

// Only a guard against a game that never answers; a sanitizer build starts slowly.
constexpr int LineWaitMs = 30000;

}  // namespace

TRunningGame::TRunningGame(const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  FProcess.setProcessEnvironment(environment);
  FProcess.start(QStringLiteral(TILEGAME_PATH), arguments);
  FProcess.waitForStarted();
}

TRunningGame::~TRunningGame() {
  FProcess.terminate();
  // A game that ignores the polite request is killed, and the wait after it collects the process.
  if (!FProcess.waitForFinished(LineWaitMs)) FProcess.kill();
  FProcess.waitForFinished();
}

std::string TRunningGame::NextLine() {
  // One deadline covers the whole line, so output arriving in pieces cannot extend the wait.
  const QDeadlineTimer deadline(LineWaitMs);
  while (!FProcess.canReadLine()) {
    if (FProcess.state() != QProcess::Running) return {};
    if (!FProcess.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return {};
  }
  return FProcess.readLine().trimmed().toStdString();
}

std::string TRunningGame::Errors() { return FProcess.readAllStandardError().toStdString(); }

}  // namespace tilegame::testing
