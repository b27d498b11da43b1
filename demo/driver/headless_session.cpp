/*
 * Holds one desktop session by holding its launcher script as a child process. The constructor
 * waits for the launcher's ready line, which carries the session's folder; Variable and
 * ClientLaunch work from that folder. Closing the launcher's input in the destructor asks it to
 * end the session.
 */
#include "headless_session.h"

#include <QDeadlineTimer>
#include <QFile>

#include "driver_error.h"

namespace tiledemo {

namespace {

// The launcher gives up on each piece on its own; this bounds a launcher that
// hangs.
constexpr int StartPatienceMs = 90000;
// Each piece gets 3 s to end before it is killed.
constexpr int StopPatienceMs = 15000;
constexpr const char* LauncherName = "headless-session.sh";

}  // namespace

THeadlessSession::THeadlessSession(const QString& kind, const QStringList& options) : FKind(kind) {
  FLauncher.start(SiblingProgram(LauncherName),
                  QStringList{kind} + options + QStringList{"--hold"});
  if (!FLauncher.waitForStarted())
    throw TDriverError("cannot start " + std::string(LauncherName) + ": " +
                       FLauncher.errorString().toStdString());
  const QDeadlineTimer deadline(StartPatienceMs);
  // Ends on the first full line, on the launcher's end or on the deadline; a wake-up with only
  // part of a line goes round again with the time that is left.
  while (!FLauncher.canReadLine() && FLauncher.state() != QProcess::NotRunning &&
         !deadline.hasExpired())
    FLauncher.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
  const QByteArray line = FLauncher.readLine().trimmed();
  if (line.startsWith("ready ")) {
    // The word and its space are 6 characters long: from "ready /tmp/s" this takes "/tmp/s".
    FFolder = QString::fromUtf8(line.mid(6));
    return;
  }
  const std::string said = FLauncher.readAllStandardError().trimmed().toStdString();
  throw TDriverError("the demo's " + kind.toStdString() + " session did not come up" +
                     (said.empty() ? std::string(" in time") : ":\n" + said));
}

THeadlessSession::~THeadlessSession() {
  if (FLauncher.state() == QProcess::NotRunning) return;
  // The end of its input tells the launcher to end the session.
  FLauncher.closeWriteChannel();
  if (FLauncher.waitForFinished(StopPatienceMs)) return;
  // Two harsher steps follow, each with its own 15 s, so the three waits take at most about 45 s.
  FLauncher.terminate();
  if (!FLauncher.waitForFinished(StopPatienceMs)) FLauncher.kill();
  FLauncher.waitForFinished(StopPatienceMs);
}

QString THeadlessSession::Variable(const QString& name) const {
  QFile file(FFolder + "/session.env");
  if (!file.open(QIODevice::ReadOnly)) return {};
  // The = belongs to the prefix, so that asking for XDG does not match the line of
  // XDG_RUNTIME_DIR.
  const QByteArray prefix = name.toUtf8() + "=";
  for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine())
    if (line.startsWith(prefix)) return QString::fromUtf8(line.mid(prefix.size()).trimmed());
  return {};
}

TClientLaunch THeadlessSession::ClientLaunch(TClientLaunch launch, bool onX11) const {
  // The launcher runs the program in its turn: with onX11, "p a" becomes "--join folder --x11 -- p
  // a".
  QStringList arguments{"--join", FFolder};
  if (onX11) arguments << "--x11";
  arguments << "--" << launch.Program;
  launch.Arguments = arguments + launch.Arguments;
  launch.Program = SiblingProgram(LauncherName);
  launch.Environment.remove("QT_QPA_PLATFORM");
  launch.Environment.remove("TILEPLAYER_BACKEND");
  return launch;
}

TClientLaunch THeadlessSession::NativeLaunch(const std::string& name,
                                             const QStringList& arguments) const {
  TClientLaunch launch = ClientLaunch(SiblingLaunch(name, arguments));
  // Set after ClientLaunch, which removes this variable.
  launch.Environment.insert("QT_QPA_PLATFORM", "wayland");
  return launch;
}

std::optional<std::string> THeadlessSession::Fault() {
  if (FLauncher.state() != QProcess::NotRunning) return std::nullopt;
  return "the demo's " + FKind.toStdString() + " session ended during the play:\n" +
         FLauncher.readAllStandardError().trimmed().toStdString();
}

}  // namespace tiledemo
