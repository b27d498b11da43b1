/*
 * Starts a session bus, PipeWire, WirePlumber and mutter as child processes in a fresh folder
 * under /tmp, and ends them again. The constructor starts them in that order and polls for the
 * bus, PipeWire and mutter before it goes on. The folder holds the sockets and logs, and
 * SessionEnvironment points the pieces at it. As root, the pieces go through setpriv to run as an
 * unprivileged user. Programs join through ClientLaunch, the demo itself through
 * AdoptInThisProcess.
 */
#include "gnome_session.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "driver_error.h"

namespace tiledemo {

namespace {

using TSteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The user the session and its clients run as when the demo runs as root.
constexpr const char* UnprivilegedId = "65534";
constexpr milliseconds StartPatience(15000);
constexpr milliseconds Poll(50);
constexpr int QueryPatienceMs = 5000;
constexpr int StopPatienceMs = 3000;
// One name in three places that must agree: mutter's --wayland-display, the socket the constructor
// waits for in FRuntime, and the clients' WAYLAND_DISPLAY.
constexpr const char* DisplayName = "tileplayer-demo-mutter";

// The closing -- ends setpriv's own options, so that those of the program behind it are not taken
// for setpriv's. Clearing the groups matters because a change of uid and gid alone leaves root's
// supplementary groups in place.
QStringList DropRootArguments() {
  return {QStringLiteral("--reuid=") + UnprivilegedId, QStringLiteral("--regid=") + UnprivilegedId,
          QStringLiteral("--clear-groups"), QStringLiteral("--")};
}

QString Path(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

}  // namespace

TGnomeSession::TGnomeSession() {
  try {
    FDropRoot = geteuid() == 0;
    char pattern[] = "/tmp/tileplayer-demo-mutter.XXXXXX";
    if (mkdtemp(pattern) == nullptr)
      throw TDriverError("cannot make a runtime folder for mutter under /tmp");
    // Set only once the folder exists: after a failed mkdtemp, Stop finds the path empty and
    // removes nothing.
    FRuntime = pattern;
    const uid_t user = static_cast<uid_t>(std::atoi(UnprivilegedId));
    // mkdtemp makes the folder with mode 0700 for its creator, so pieces running as the other user
    // could not enter it while root owns it.
    if (FDropRoot && chown(pattern, user, user) != 0)
      throw TDriverError("cannot hand the runtime folder " + FRuntime.string() + " to uid " +
                         UnprivilegedId);

    StartPiece("dbus", "dbus-daemon",
               {FDropRoot ? "--config-file=" + WriteBusConfig() : QStringLiteral("--session"),
                "--address=" + BusAddress(), "--nofork", "--nopidfile"});
    WaitFor("the session bus", [this] { return QFileInfo::exists(Path(FRuntime / "bus")); });
    StartPiece("pipewire", "pipewire", {});
    WaitFor("PipeWire", [this] { return QFileInfo::exists(Path(FRuntime / "pipewire-0")); });
    // WirePlumber links the screen cast's stream to its reader whenever both
    // are there, even when it comes up after them: nothing waits for it.
    StartPiece("wireplumber", "wireplumber", {});
    // Windows then appear and vanish at once, not in a scaled fade, so that
    // the screenshots show them as they are.
    QProcess settings;
    settings.setProcessEnvironment(SessionEnvironment());
    settings.start(
        FDropRoot ? "setpriv" : "gsettings",
        (FDropRoot ? DropRootArguments() + QStringList{"gsettings"} : QStringList{}) +
            QStringList{"set", "org.gnome.desktop.interface", "enable-animations", "false"});
    settings.waitForFinished(QueryPatienceMs);
    StartPiece("mutter", "mutter",
               {"--headless", "--virtual-monitor", QStringLiteral("%1x%2").arg(Width).arg(Height),
                "--wayland", "--no-x11", "--wayland-display", DisplayName});
    // mutter owns its screen cast's name once its monitor and interfaces are up.
    WaitFor("mutter", [this] {
      return BusNameOwned("org.gnome.Mutter.ScreenCast") &&
             QFileInfo::exists(Path(FRuntime / DisplayName));
    });
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the pieces started so
    // far and the folder are cleared away here.
    Stop();
    throw;
  }
}

TGnomeSession::~TGnomeSession() { Stop(); }

QString TGnomeSession::WriteBusConfig() const {
  // A session bus lets in its owner alone; the demo's own hands, and a
  // program nobody can reach, talk to it as root.
  const QString path = Path(FRuntime / "bus.conf");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(
          "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
          "<busconfig>\n"
          "  <include>/usr/share/dbus-1/session.conf</include>\n"
          "  <policy context=\"default\"><allow user=\"root\"/></policy>\n"
          "</busconfig>\n") < 0 ||
      !file.flush())
    throw TDriverError("cannot write the session bus's settings to " + path.toStdString());
  return path;
}

QString TGnomeSession::BusAddress() const { return "unix:path=" + Path(FRuntime / "bus"); }

QProcessEnvironment TGnomeSession::SessionEnvironment() const {
  // Built from nothing rather than from the demo's own environment, so that variables of the
  // user's session, such as DISPLAY or XDG_CONFIG_HOME, do not reach the pieces. With HOME in the
  // runtime folder, what they store there goes away with it.
  QProcessEnvironment environment;
  environment.insert("PATH", qEnvironmentVariable("PATH"));
  environment.insert("HOME", Path(FRuntime));
  environment.insert("XDG_RUNTIME_DIR", Path(FRuntime));
  environment.insert("DBUS_SESSION_BUS_ADDRESS", BusAddress());
  return environment;
}

void TGnomeSession::StartPiece(const QString& name, const QString& program,
                               const QStringList& arguments) {
  auto piece = std::make_unique<QProcess>();
  piece->setProcessEnvironment(SessionEnvironment());
  piece->setWorkingDirectory(Path(FRuntime));
  piece->setStandardOutputFile(Path(FRuntime / (name.toStdString() + ".log")));
  piece->setProcessChannelMode(QProcess::MergedChannels);
  // setpriv replaces itself with the program, so the process held here, and signalled by Stop, is
  // the program and not a wrapper.
  if (FDropRoot)
    piece->start("setpriv", DropRootArguments() + QStringList{program} + arguments);
  else
    piece->start(program, arguments);
  if (!piece->waitForStarted())
    throw TDriverError("cannot start " + program.toStdString() + " (" +
                       piece->errorString().toStdString() +
                       "); is it installed? (Debian: apt-get install mutter pipewire "
                       "wireplumber dbus-daemon)");
  FPieces.emplace_back(name, std::move(piece));
}

// The clock is read only between looks, so a slow `ready` can overrun the deadline: one
// BusNameOwned may take 5 s by itself. With a quick one there are about 15000 / 50 = 300 looks.
template <typename TReady>
void TGnomeSession::WaitFor(const std::string& what, TReady ready) {
  const auto deadline = TSteadyClock::now() + StartPatience;
  while (TSteadyClock::now() < deadline) {
    if (ready()) return;
    for (const auto& [name, piece] : FPieces)
      if (piece->state() == QProcess::NotRunning)
        Fail(name.toStdString() + " ended while the demo waited for " + what);
    QThread::msleep(static_cast<unsigned long>(Poll.count()));
  }
  Fail(what + " did not come up within " + std::to_string(StartPatience.count() / 1000) + " s");
}

// Asks through dbus-send under the session's environment, so this process needs no connection to
// that bus. A timeout, a failed call or another answer all count as not owned, and WaitFor simply
// asks again.
bool TGnomeSession::BusNameOwned(const QString& name) const {
  QProcess query;
  query.setProcessEnvironment(SessionEnvironment());
  query.start("dbus-send",
              {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
               "org.freedesktop.DBus.NameHasOwner", "string:" + name});
  return query.waitForFinished(QueryPatienceMs) && query.exitCode() == 0 &&
         query.readAllStandardOutput().contains("boolean true");
}

void TGnomeSession::AdoptInThisProcess() const {
  qputenv("DBUS_SESSION_BUS_ADDRESS", BusAddress().toUtf8());
  qputenv("XDG_RUNTIME_DIR", Path(FRuntime).toUtf8());
}

TClientLaunch TGnomeSession::ClientLaunch(const QString& program,
                                          const QStringList& arguments) const {
  // Clients, unlike the pieces, keep the demo's environment apart from names that could lead them
  // to another display or fix their platform. The session's values go in afterwards, so they win
  // over inherited ones.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "TILEPLAYER_BACKEND",
                           "XAUTHORITY", "SWAYSOCK"})
    environment.remove(QString::fromLatin1(name));
  const QProcessEnvironment session = SessionEnvironment();
  for (const QString& name : session.keys()) environment.insert(name, session.value(name));
  environment.insert("WAYLAND_DISPLAY", DisplayName);
  environment.insert("XDG_SESSION_TYPE", "wayland");
  TClientLaunch launch{program, arguments, environment};
  if (!FDropRoot) return launch;
  // A program in a folder closed to nobody (root's home, say) runs as root
  // instead, which the session's bus and compositor accept as readily.
  QProcess probe;
  probe.start("setpriv", DropRootArguments() + QStringList{"test", "-x", program});
  if (!probe.waitForFinished(QueryPatienceMs) || probe.exitCode() != 0) return launch;
  launch.Program = "setpriv";
  launch.Arguments = DropRootArguments() + QStringList{program} + arguments;
  return launch;
}

void TGnomeSession::Stop() {
  // The last started goes first, so that none of them sees its peers vanish.
  for (auto piece = FPieces.rbegin(); piece != FPieces.rend(); ++piece) {
    QProcess& process = *piece->second;
    if (process.state() == QProcess::NotRunning) continue;
    process.terminate();
    // SIGTERM comes first and SIGKILL after 3 s; the second wait reaps the killed process before
    // its peers and the folder go.
    if (!process.waitForFinished(StopPatienceMs)) {
      process.kill();
      process.waitForFinished(StopPatienceMs);
    }
  }
  FPieces.clear();
  std::error_code ignored;
  if (!FRuntime.empty()) std::filesystem::remove_all(FRuntime, ignored);
  FRuntime.clear();
}

bool TGnomeSession::Running() const {
  return std::all_of(FPieces.begin(), FPieces.end(), [](const auto& piece) {
    return piece.second->state() != QProcess::NotRunning;
  });
}

std::string TGnomeSession::LogTail() const {
  std::string text;
  constexpr qsizetype Shown = 10;
  for (const auto& [name, piece] : FPieces) {
    QFile log(Path(FRuntime / (name.toStdString() + ".log")));
    if (!log.open(QIODevice::ReadOnly)) continue;
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    if (lines.size() == 1 && lines.front().isEmpty()) continue;
    // With 25 lines, mid starts at 15 and gives the last 10; with 4 lines, the start is held at 0
    // and all 4 are shown.
    text += "--- " + name.toStdString() + ":\n" +
            lines.mid(std::max<qsizetype>(0, lines.size() - Shown)).join('\n').toStdString() + "\n";
  }
  return text.empty() ? "(no log)" : text;
}

// The logs are read while the message is built, before the constructor's catch calls Stop, which
// deletes them.
void TGnomeSession::Fail(const std::string& what) const {
  throw TDriverError(what + "; the end of the session's logs:\n" + LogTail());
}

}  // namespace tiledemo
