#include "kwin_pointer_watch.h"

#include <stdlib.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "desktop_error.h"
#include "session_bus.h"

namespace tileplayer {

namespace {

const QString KwinService = QStringLiteral("org.kde.KWin");
const QString ScriptingPath = QStringLiteral("/Scripting");
const QString ScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString WatchPath = QStringLiteral("/tileplayer/PointerWatch");
constexpr int CallTimeoutMs = 5000;
constexpr int UnloadTimeoutMs = 1000;
constexpr std::chrono::seconds FirstReportWait{5};

std::atomic<int> NextPlugin = 0;

// The script: every move of the cursor, and where it rests at the start, goes to
// the program's bus connection as "X Y". Now and then it asks whether that
// connection is still there, and unloads itself once it is not, so that a
// program that ended without unloading it leaves nothing behind for long.
QString ScriptText(const QString& owner, const QString& plugin) {
  return QStringLiteral(
             "var owner = '%1';\n"
             "var moves = 0;\n"
             "function report() {\n"
             "  var place = workspace.cursorPos;\n"
             "  callDBus(owner, '%2', 'org.tileplayer.PointerWatch', 'Moved',\n"
             "           place.x + ' ' + place.y);\n"
             "  moves += 1;\n"
             "  if (moves % 64 == 0)\n"
             "    callDBus('org.freedesktop.DBus', '/org/freedesktop/DBus', "
             "'org.freedesktop.DBus',\n"
             "             'NameHasOwner', owner, function (present) {\n"
             "      if (!present)\n"
             "        callDBus('org.kde.KWin', '/Scripting', 'org.kde.kwin.Scripting',\n"
             "                 'unloadScript', '%3');\n"
             "    });\n"
             "}\n"
             "workspace.cursorPosChanged.connect(report);\n"
             "report();\n")
      .arg(owner, WatchPath, plugin);
}

std::string Failure(const QDBusMessage& reply) {
  return reply.errorMessage().toStdString() + " (" + reply.errorName().toStdString() + ")";
}

bool NoKwin(const QDBusMessage& reply) {
  return reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
         reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");
}

// A file of the script's text, removed with this object.
class TScriptFile {
 public:
  explicit TScriptFile(const QString& text) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string path = std::string(runtime != nullptr && *runtime == '/' ? runtime : "/tmp") +
                       "/tileplayer-pointer-XXXXXX.js";
    const int fd = mkstemps(path.data(), 3);
    if (fd < 0)
      throw TDesktopError("cannot write the pointer script for KWin to \"" + path +
                          "\": " + std::strerror(errno));
    FPath = path;
    const QByteArray bytes = text.toUtf8();
    const bool written = write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) ==
                         static_cast<ssize_t>(bytes.size());
    const int cause = errno;
    close(fd);
    if (!written)
      throw TDesktopError("cannot write the pointer script for KWin to \"" + FPath +
                          "\": " + std::strerror(cause));
  }
  ~TScriptFile() { unlink(FPath.c_str()); }
  TScriptFile(const TScriptFile&) = delete;
  TScriptFile& operator=(const TScriptFile&) = delete;
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

}  // namespace

// What the script reported, shared between the receiving thread and the
// program's own.
struct TPointerReports {
  mutable std::mutex Mutex;
  std::condition_variable Changed;
  std::optional<TPoint> Latest;
  std::optional<TPoint> Marked;
  std::optional<TPoint> Expected;
  bool Moved = false;

  void Report(TPoint place) {
    const std::lock_guard lock(Mutex);
    Latest = place;
    if (Expected) {
      // Until the program's own move shows, reports are of places the move
      // overrules.
      if (place == *Expected) {
        Marked = place;
        Moved = false;
        Expected.reset();
      }
    } else if (!Marked) {
      Marked = place;
    } else if (place != *Marked) {
      Moved = true;
    }
    Changed.notify_all();
  }
};

// The object the script calls, on a thread of its own.
class TPointerReceiver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.tileplayer.PointerWatch")
 public:
  explicit TPointerReceiver(TPointerReports& reports) : FReports(reports) {}
 public Q_SLOTS:
  Q_SCRIPTABLE void Moved(const QString& place) {
    const QStringList parts = place.split(QLatin1Char(' '));
    bool xRead = false;
    bool yRead = false;
    // KWin may report a point with a fraction.
    const double x = parts.value(0).toDouble(&xRead);
    const double y = parts.value(1).toDouble(&yRead);
    if (parts.size() != 2 || !xRead || !yRead || std::abs(x) > 1e9 || std::abs(y) > 1e9) return;
    FReports.Report({static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))});
  }

 private:
  TPointerReports& FReports;
};

struct TKwinPointerWatch::TImpl {
  explicit TImpl(TSessionBus& bus) : Bus(bus), Receiver(Reports) {}

  TSessionBus& Bus;
  TPointerReports Reports;
  TPointerReceiver Receiver;
  QThread Thread;
  bool Registered = false;
  QString Plugin;
  bool Loaded = false;

  QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                    const QList<QVariant>& arguments, int timeoutMs = CallTimeoutMs) {
    QDBusMessage message = QDBusMessage::createMethodCall(KwinService, path, interface, method);
    message.setArguments(arguments);
    return Bus->call(message, QDBus::Block, timeoutMs);
  }
};

TKwinPointerWatch::TKwinPointerWatch(TSessionBus& bus) : FImpl(std::make_unique<TImpl>(bus)) {
  TImpl& impl = *FImpl;
  impl.Plugin = QStringLiteral("tileplayer-pointer-%1-%2").arg(getpid()).arg(NextPlugin++);
  impl.Receiver.moveToThread(&impl.Thread);
  impl.Thread.start();
  try {
    impl.Registered =
        bus->registerObject(WatchPath, &impl.Receiver, QDBusConnection::ExportScriptableSlots);
    if (!impl.Registered)
      throw TDesktopError("cannot take KWin's reports of the pointer on the session bus: " +
                          bus->lastError().message().toStdString());
    const TScriptFile script(ScriptText(bus->baseService(), impl.Plugin));
    const QDBusMessage loaded =
        impl.Call(ScriptingPath, ScriptingInterface, QStringLiteral("loadScript"),
                  {QString::fromStdString(script.Path()), impl.Plugin});
    if (loaded.type() == QDBusMessage::ErrorMessage) {
      if (NoKwin(loaded))
        throw TDesktopError("org.kde.KWin is not on the session bus: KWin has ended (" +
                            BusAddressText() + ")");
      throw TDesktopError("KWin refused to load tileplayer's pointer script: " + Failure(loaded));
    }
    const int id = loaded.arguments().value(0).toInt();
    if (loaded.arguments().isEmpty() || id < 0)
      throw TDesktopError("KWin refused to load tileplayer's pointer script");
    impl.Loaded = true;
    // KWin 5 names a loaded script by its number alone, KWin 6 under /Scripting.
    QDBusMessage ran = impl.Call(QStringLiteral("/%1").arg(id),
                                 QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"), {});
    if (ran.type() == QDBusMessage::ErrorMessage)
      ran = impl.Call(QStringLiteral("/Scripting/Script%1").arg(id),
                      QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"), {});
    if (ran.type() == QDBusMessage::ErrorMessage)
      throw TDesktopError("KWin did not run tileplayer's pointer script: " + Failure(ran));
    // The first report also tells that KWin has read the file.
    std::unique_lock lock(impl.Reports.Mutex);
    if (!impl.Reports.Changed.wait_for(lock, FirstReportWait,
                                       [&impl] { return impl.Reports.Latest.has_value(); }))
      throw TDesktopError("KWin ran tileplayer's pointer script, but it reported nothing within " +
                          std::to_string(FirstReportWait.count()) + " s");
  } catch (...) {
    Close();
    throw;
  }
}

TKwinPointerWatch::~TKwinPointerWatch() { Close(); }

void TKwinPointerWatch::Close() {
  TImpl& impl = *FImpl;
  if (impl.Loaded) {
    impl.Call(ScriptingPath, ScriptingInterface, QStringLiteral("unloadScript"), {impl.Plugin},
              UnloadTimeoutMs);
    impl.Loaded = false;
  }
  if (impl.Registered) {
    impl.Bus->unregisterObject(WatchPath);
    impl.Registered = false;
  }
  if (impl.Thread.isRunning()) {
    impl.Thread.quit();
    impl.Thread.wait();
  }
}

void TKwinPointerWatch::Mark() {
  TPointerReports& reports = FImpl->Reports;
  const std::lock_guard lock(reports.Mutex);
  reports.Expected.reset();
  reports.Marked = reports.Latest;
  reports.Moved = false;
}

void TKwinPointerWatch::BeginOwnMove(TPoint target) {
  TPointerReports& reports = FImpl->Reports;
  const std::lock_guard lock(reports.Mutex);
  reports.Moved = false;
  // KWin reports no move to where the pointer already is.
  if (reports.Latest == target) {
    reports.Marked = target;
    reports.Expected.reset();
  } else {
    reports.Expected = target;
  }
}

void TKwinPointerWatch::EndOwnMove(std::chrono::milliseconds patience) {
  TPointerReports& reports = FImpl->Reports;
  std::unique_lock lock(reports.Mutex);
  reports.Changed.wait_for(lock, patience, [&reports] { return !reports.Expected; });
  if (!reports.Expected) return;
  reports.Marked = reports.Expected;
  reports.Expected.reset();
  reports.Moved = false;
}

bool TKwinPointerWatch::MovedSinceMark() const {
  const std::lock_guard lock(FImpl->Reports.Mutex);
  return FImpl->Reports.Moved;
}

std::optional<TPoint> TKwinPointerWatch::Place() const {
  const std::lock_guard lock(FImpl->Reports.Mutex);
  return FImpl->Reports.Latest;
}

}  // namespace tileplayer

#include "kwin_pointer_watch.moc"
