/*
 * Starts programs through QProcess, either from the demo's own folder or from a given launch, and
 * passes their output on line by line. Deliver polls the process and sends each line through Hand,
 * which prints it with the prefix before the handler sees it. Output counts as ended only after a
 * Deliver call that finds the process gone.
 */
#include "child_program.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "driver_error.h"

namespace tiledemo {

namespace {

// Stop may spend this on each of its two waits, so a child that resists can hold the caller for
// about 6 seconds.
constexpr int ClosePatienceMs = 3000;

}  // namespace

QString SiblingProgram(const std::string& name) {
  const QString program =
      QCoreApplication::applicationDirPath() + "/" + QString::fromStdString(name);
  if (!QFileInfo(program).isExecutable())
    throw TDriverError("cannot find the program " + name + " next to tileplayer_demo (looked for " +
                       program.toStdString() + "); build the whole project first");
  return program;
}

TClientLaunch SiblingLaunch(const std::string& name, const QStringList& arguments) {
  return {SiblingProgram(name), arguments, QProcessEnvironment::systemEnvironment()};
}

TChild::TChild(const std::string& name, const TClientLaunch& launch, std::string prefix,
               TLineHandler onLine)
    : FName(name), FPrefix(std::move(prefix)), FOnLine(std::move(onLine)) {
  FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  FProcess.setProcessEnvironment(launch.Environment);
  FProcess.start(launch.Program, launch.Arguments);
  if (!FProcess.waitForStarted())
    throw TDriverError("cannot start " + name + ": " + FProcess.errorString().toStdString());
}

void TChild::Deliver(std::ostream& out) {
  while (FProcess.canReadLine()) Hand(FProcess.readLine(), out);
  if (FOutputEnded || FProcess.state() != QProcess::NotRunning) return;
  FOutputEnded = true;
  // The loop above has taken every line that ends in a newline, so what remains is an unfinished
  // last line.
  if (const QByteArray rest = FProcess.readAll(); !rest.isEmpty()) Hand(rest, out);
}

std::optional<std::string> TChild::EndedHow() const {
  if (FProcess.state() != QProcess::NotRunning) return std::nullopt;
  // Qt keeps the signal's number as the exit code of a process a signal ended.
  if (FProcess.exitStatus() == QProcess::CrashExit)
    return "killed by signal " + std::to_string(FProcess.exitCode());
  return "exit status " + std::to_string(FProcess.exitCode());
}

void TChild::Stop() {
  if (FProcess.state() == QProcess::NotRunning) return;
  FProcess.terminate();
  if (FProcess.waitForFinished(ClosePatienceMs)) return;
  FProcess.kill();
  // Waiting again after the kill lets QProcess notice the end and collect the child.
  FProcess.waitForFinished(ClosePatienceMs);
}

void TChild::Hand(QByteArray line, std::ostream& out) {
  // The newline goes first so that a carriage return before it becomes the last character:
  // "ab\r\n" turns into "ab\r", then "ab".
  if (line.endsWith('\n')) line.chop(1);
  // A Windows program's text output ends its lines with CR LF.
  if (line.endsWith('\r')) line.chop(1);
  const std::string text = line.toStdString();
  out << FPrefix << text << '\n' << std::flush;
  FOnLine(text);
}

}  // namespace tiledemo
