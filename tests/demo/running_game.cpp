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
  Process_.setProcessEnvironment(environment);
  Process_.start(QStringLiteral(TILEGAME_PATH), arguments);
  Process_.waitForStarted();
}

TRunningGame::~TRunningGame() {
  Process_.terminate();
  if (!Process_.waitForFinished(LineWaitMs)) Process_.kill();
  Process_.waitForFinished();
}

std::string TRunningGame::NextLine() {
  const QDeadlineTimer deadline(LineWaitMs);
  while (!Process_.canReadLine()) {
    if (Process_.state() != QProcess::Running) return {};
    if (!Process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return {};
  }
  return Process_.readLine().trimmed().toStdString();
}

std::string TRunningGame::Errors() { return Process_.readAllStandardError().toStdString(); }

}  // namespace tilegame::testing
