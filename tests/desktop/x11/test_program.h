// What the desktop tests that drive real programs and the real window share:
// a program started on the test's server, and a wait that keeps Qt's events
// flowing.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace tileplayer::testing {

// Only guards against a program that never answers; a sanitizer build is slow.
inline constexpr int ProgramPatienceMs = 30000;

// Returns whether `condition` came true within `patienceMs`, asked every 10 ms
// after this thread's Qt events have been handled. The patience is kept by the
// clock, so a condition that takes long to ask does not stretch it.
inline bool WaitFor(const std::function<bool()>& condition, int patienceMs = ProgramPatienceMs) {
  const QDeadlineTimer deadline(patienceMs);
  for (;;) {
    QCoreApplication::processEvents();
    if (condition()) return true;
    if (deadline.hasExpired()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A program started on the test's server, its output kept apart; killed at
// the end if it still runs.
class TProgram {
 public:
  TProgram(const QString& path, const QStringList& arguments,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    FProcess.setProcessEnvironment(environment);
    FProcess.start(path, arguments);
    FProcess.waitForStarted(ProgramPatienceMs);
  }
  ~TProgram() {
    if (FProcess.state() == QProcess::NotRunning) return;
    FProcess.kill();
    FProcess.waitForFinished(ProgramPatienceMs);
  }
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  // Returns the first line of standard output that starts with `start`, once
  // there is one; nothing when the program ends or never writes it.
  std::optional<QString> WaitForLine(const QString& start) {
    const QDeadlineTimer deadline(ProgramPatienceMs);
    for (;;) {
      if (const std::optional<QString> line = FirstLine(start)) return line;
      if (FProcess.state() == QProcess::NotRunning || deadline.hasExpired()) return std::nullopt;
      FProcess.waitForReadyRead(20);
    }
  }
  // Waits until standard output holds `lines` lines; returns whether it does.
  bool WaitForLines(int lines) {
    const QDeadlineTimer deadline(ProgramPatienceMs);
    for (;;) {
      FOutput += FProcess.readAllStandardOutput();
      if (FOutput.count('\n') >= lines) return true;
      if (FProcess.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
      FProcess.waitForReadyRead(50);
    }
  }
  // Returns whether standard output has, so far, a line that starts with `start`.
  bool HasLine(const QString& start) { return FirstLine(start).has_value(); }
  // Returns standard output so far.
  const QByteArray& Output() {
    FOutput += FProcess.readAllStandardOutput();
    return FOutput;
  }
  // Waits for the end; returns the exit status, or nothing for a crash or a
  // program that goes on.
  std::optional<int> ExitCode() {
    if (!FProcess.waitForFinished(ProgramPatienceMs) ||
        FProcess.exitStatus() != QProcess::NormalExit)
      return std::nullopt;
    return FProcess.exitCode();
  }
  // Returns standard error since the last call.
  std::string Errors() { return FProcess.readAllStandardError().toStdString(); }
  qint64 Pid() const { return FProcess.processId(); }
  // Returns whether the program still runs.
  bool Running() const { return FProcess.state() != QProcess::NotRunning; }

 private:
  std::optional<QString> FirstLine(const QString& start) {
    for (const QString& line : QString::fromUtf8(Output()).split('\n'))
      if (line.startsWith(start)) return line;
    return std::nullopt;
  }

  QProcess FProcess;
  QByteArray FOutput;
};

}  // namespace tileplayer::testing
