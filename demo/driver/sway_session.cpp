/*
 * Runs a private headless sway in a temporary folder that holds its configuration, log and
 * sockets, and prepares the launches of programs that connect to it. The constructor returns only
 * once sway reports an active output; by then the names of both sockets are stored, and Swaymsg,
 * ClientEnvironment and ClientLaunch build on them. When the demo runs as root, sway is started
 * through setpriv as an unprivileged user, and so are the clients which that user may execute.
 * Stop ends the process before it removes the folder, on destruction as well as after a failed
 * start.
 */
#include "sway_session.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "driver_error.h"

namespace tiledemo {

namespace {

using TSteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The user sway and its clients run as when the demo runs as root: nobody.
constexpr const char* UnprivilegedId = "65534";
constexpr milliseconds StartPatience(10000);
constexpr milliseconds Poll(50);
constexpr int SwaymsgPatienceMs = 5000;
constexpr int StopPatienceMs = 3000;

// The list ends with "--", so whatever a caller appends is taken as the program to run and its own
// arguments, not as options of setpriv.
QStringList DropRootArguments() {
  return {QStringLiteral("--reuid=") + UnprivilegedId, QStringLiteral("--regid=") + UnprivilegedId,
          QStringLiteral("--clear-groups"), QStringLiteral("--")};
}

QString Path(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

}  // namespace

TSwaySession::TSwaySession(bool xwayland) : FXwayland(xwayland) {
  try {
    Start();
  } catch (...) {
    // A constructor that throws gets no destructor call, so sway and the folder have to be cleaned
    // up here.
    Stop();
    throw;
  }
}

TSwaySession::~TSwaySession() { Stop(); }

void TSwaySession::Start() {
  FDropRoot = geteuid() == 0;
  // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/tileplayer-demo-sway.XXXXXX";
  if (mkdtemp(pattern) == nullptr)
    throw TDriverError("cannot make a runtime folder for sway under /tmp");
  // From here on Stop removes the folder, whichever later step throws.
  FRuntime = pattern;
  const uid_t user = static_cast<uid_t>(std::atoi(UnprivilegedId));
  // mkdtemp gives the folder to its creator alone, so an unprivileged sway could not make its
  // sockets in root's folder.
  if (FDropRoot && chown(pattern, user, user) != 0)
    throw TDriverError("cannot hand the runtime folder " + FRuntime.string() + " to uid " +
                       UnprivilegedId);

  QFile config(Path(FRuntime / "config"));
  if (!config.open(QIODevice::WriteOnly)) Fail("cannot write sway's configuration");
  // Windows without borders lie exactly where sway reports their contents, and
  // no focus follows the demo's pointer around.
  config.write(QStringLiteral("xwayland %1\n"
                              "default_border none\n"
                              "default_floating_border none\n"
                              "focus_follows_mouse no\n"
                              "output HEADLESS-1 pos 0 0 mode %2x%3@60Hz\n")
                   .arg(FXwayland ? "enable" : "disable")
                   .arg(Width)
                   .arg(Height)
                   .toUtf8());
  config.close();
  // Under root the file stays root's own, and sway can read it only through the read right for
  // others.
  config.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Variables inherited from the desktop the demo was started on must not reach the private sway.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SWAYSOCK"})
    environment.remove(QString::fromLatin1(name));
  environment.insert("XDG_RUNTIME_DIR", Path(FRuntime));
  environment.insert("HOME", Path(FRuntime));
  // The output exists in memory only and is drawn in software by pixman, so neither a screen, a
  // GPU nor an input device is needed.
  environment.insert("WLR_BACKENDS", "headless");
  environment.insert("WLR_RENDERER", "pixman");
  environment.insert("WLR_LIBINPUT_NO_DEVICES", "1");
  environment.insert("WLR_HEADLESS_OUTPUTS", "1");
  FSway.setProcessEnvironment(environment);
  FSway.setWorkingDirectory(Path(FRuntime));
  FSway.setStandardOutputFile(Path(FRuntime / "sway.log"));
  FSway.setProcessChannelMode(QProcess::MergedChannels);
  const QStringList swayArguments{"-c", Path(FRuntime / "config")};
  // setpriv executes sway in its own place, so FSway remains the process that Stop signals.
  if (FDropRoot)
    FSway.start("setpriv", DropRootArguments() + QStringList{"sway"} + swayArguments);
  else
    FSway.start("sway", swayArguments);
  if (!FSway.waitForStarted())
    Fail("cannot start sway (" + FSway.errorString().toStdString() +
         "); is it installed? (Debian: apt-get install sway)");
  WaitUntilUp();
}

// Asks sway to end and kills it if it has not within three seconds. A second call does no harm:
// the process is no longer running and FRuntime is empty.
void TSwaySession::Stop() {
  if (FSway.state() != QProcess::NotRunning) {
    FSway.terminate();
    if (!FSway.waitForFinished(StopPatienceMs)) {
      FSway.kill();
      FSway.waitForFinished(StopPatienceMs);
    }
  }
  std::error_code ignored;
  if (!FRuntime.empty()) std::filesystem::remove_all(FRuntime, ignored);
  FRuntime.clear();
}

void TSwaySession::WaitUntilUp() {
  // sway opens its sockets before its output exists: it is ready once its IPC
  // reports the output active.
  const auto deadline = TSteadyClock::now() + StartPatience;
  // The deadline is tested between tries only, so a query under way can stretch the wait by up to
  // SwaymsgPatienceMs.
  while (TSteadyClock::now() < deadline) {
    if (FSway.state() == QProcess::NotRunning) Fail("sway ended as it started");
    const QDir runtime(Path(FRuntime));
    // QDir lists sockets only under the System filter. The pattern ends after one digit, which
    // leaves out the ".lock" file next to the Wayland socket.
    const QStringList sockets = runtime.entryList({"wayland-[0-9]"}, QDir::System);
    const QStringList ipcs = runtime.entryList({"sway-ipc.*.sock"}, QDir::System);
    if (!sockets.isEmpty() && !ipcs.isEmpty()) {
      FSocketName = sockets.front().toStdString();
      FIpcSocket = (FRuntime / ipcs.front().toStdString()).string();
      QProcess query;
      query.start("swaymsg", {"-s", QString::fromStdString(FIpcSocket), "-r", "-t", "get_outputs"});
      if (query.waitForFinished(SwaymsgPatienceMs) && query.exitCode() == 0 &&
          query.readAllStandardOutput().contains("\"active\": true"))
        return;
    }
    QThread::msleep(static_cast<unsigned long>(Poll.count()));
  }
  Fail("sway's output did not come up within " + std::to_string(StartPatience.count() / 1000) +
       " s");
}

// Blocks until swaymsg ends. A swaymsg that cannot be started is reported like one that got no
// answer; a refusal carries the text of both output streams.
QByteArray TSwaySession::Swaymsg(const QStringList& arguments) const {
  QProcess swaymsg;
  swaymsg.start("swaymsg", QStringList{"-s", QString::fromStdString(FIpcSocket)} + arguments);
  if (!swaymsg.waitForFinished(SwaymsgPatienceMs))
    throw TDriverError("swaymsg " + arguments.join(' ').toStdString() + " got no answer from sway");
  const QByteArray output = swaymsg.readAllStandardOutput();
  if (swaymsg.exitStatus() != QProcess::NormalExit || swaymsg.exitCode() != 0)
    throw TDriverError("sway refused swaymsg " + arguments.join(' ').toStdString() + ": " +
                       (output + swaymsg.readAllStandardError()).trimmed().toStdString());
  return output;
}

QProcessEnvironment TSwaySession::ClientEnvironment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // WAYLAND_SOCKET would take precedence over WAYLAND_DISPLAY, and a leftover DISPLAY would lead X
  // clients to another server.
  for (const char* name :
       {"DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "TILEPLAYER_BACKEND", "XAUTHORITY"})
    environment.remove(QString::fromLatin1(name));
  environment.insert("XDG_RUNTIME_DIR", Path(FRuntime));
  environment.insert("HOME", Path(FRuntime));
  environment.insert("WAYLAND_DISPLAY", QString::fromStdString(FSocketName));
  environment.insert("SWAYSOCK", QString::fromStdString(FIpcSocket));
  return environment;
}

// Asks sway once and keeps the answer in FXDisplay, so later calls return without running a
// command.
QString TSwaySession::XwaylandDisplay() {
  if (!FXwayland) throw TDriverError("this sway runs without XWayland");
  if (!FXDisplay.isEmpty()) return FXDisplay;
  // Only sway knows which display its XWayland took; its own commands see it.
  const std::filesystem::path answer = FRuntime / "xwayland-display";
  // sway answers an exec without waiting for the command to finish, hence the polling for its file
  // below.
  Swaymsg({"exec", "printf %s \"$DISPLAY\" > " + Path(answer)});
  const auto deadline = TSteadyClock::now() + StartPatience;
  while (TSteadyClock::now() < deadline) {
    QFile file(Path(answer));
    if (file.open(QIODevice::ReadOnly)) {
      const QString display = QString::fromUtf8(file.readAll()).trimmed();
      // The shell creates the file before printf writes to it, so an empty one means to try again.
      if (!display.isEmpty()) return FXDisplay = display;
    }
    QThread::msleep(static_cast<unsigned long>(Poll.count()));
  }
  Fail("sway did not say which X display its XWayland serves");
}

TClientLaunch TSwaySession::ClientLaunch(const QString& program, const QStringList& arguments,
                                         bool onXwayland) {
  TClientLaunch launch{program, arguments, ClientEnvironment()};
  if (onXwayland) {
    launch.Environment.insert("DISPLAY", XwaylandDisplay());
    launch.Environment.insert("QT_QPA_PLATFORM", "xcb");
  }
  if (!FDropRoot) return launch;
  // A program in a folder closed to nobody (root's home, say) runs as root
  // instead, which sway accepts as readily.
  QProcess probe;
  // The test runs as the unprivileged user, because root's own rights say nothing about what that
  // user can reach.
  probe.start("setpriv", DropRootArguments() + QStringList{"test", "-x", program});
  if (!probe.waitForFinished(SwaymsgPatienceMs) || probe.exitCode() != 0) return launch;
  launch.Program = "setpriv";
  launch.Arguments = DropRootArguments() + QStringList{program} + arguments;
  return launch;
}

std::string TSwaySession::LogTail() const {
  QFile log(Path(FRuntime / "sway.log"));
  if (!log.open(QIODevice::ReadOnly)) return "(no log)";
  const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
  // The last 15 lines are kept: of 40 lines those from index 25 on, of 4 lines all.
  constexpr qsizetype Shown = 15;
  return lines.mid(std::max<qsizetype>(0, lines.size() - Shown)).join('\n').toStdString();
}

// Always throws, which XwaylandDisplay relies on at its end. The log is read here, so this must
// run before Stop removes the folder.
void TSwaySession::Fail(const std::string& what) const {
  throw TDriverError(what + "; the end of sway's log:\n" + LogTail());
}

}  // namespace tiledemo
