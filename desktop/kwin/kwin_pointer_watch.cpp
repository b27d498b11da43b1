/*
 * Loads a script into KWin that calls back over the session bus with each cursor position, and
 * judges from those calls whether someone else moved the pointer. Calls arrive at TPointerReceiver
 * on its own thread and go into TPointerReports, whose mutex and condition variable tie that
 * thread to the callers. Mark sets the place to compare with; BeginOwnMove and EndOwnMove must
 * enclose a move of the program's own, so that it is not counted.
 */
#include "kwin_pointer_watch.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "desktop_error.h"
#include "kwin_script.h"
#include "session_bus.h"

namespace tileplayer {

namespace {

const QString WatchPath = QStringLiteral("/tileplayer/PointerWatch");
constexpr std::chrono::seconds FirstReportWait{5};

// Numbers the watches within one process; together with the process id it keeps plugin names
// apart.
std::atomic<int> NextPlugin = 0;

// The script: every move of the cursor, and where it rests at the start, goes to
// the program's bus connection as "X Y". Now and then it asks whether that
// connection is still there, and unloads itself once it is not, so that a
// program that ended without unloading it leaves nothing behind for long.
QString ScriptText(const QString& owner, const QString& plugin) {
  // The three-argument arg fills the markers in one pass, so a marker inside an inserted value is
  // not expanded again. The script's modulo sign survives because no digit follows it. The owner
  // check runs on reports 64, 128 and so on, hence only while the cursor moves.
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

}  // namespace

// What the script reported, shared between the receiving thread and the
// program's own.
struct TPointerReports {
  // Guards the fields below; both the receiving thread and the callers take it.
  mutable std::mutex Mutex;
  std::condition_variable Changed;
  std::optional<TPoint> Latest;
  std::optional<TPoint> Marked;
  // Set only while a move of the program's own is awaited.
  std::optional<TPoint> Expected;
  bool Moved = false;

  // With Marked (10, 10) and Expected (50, 50), a report of (30, 30) changes only Latest; (50, 50)
  // then becomes the mark and ends the wait, and a later (51, 50) sets Moved.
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
      // Stays set even if the cursor returns to the mark, until a new mark or an announced move
      // clears it.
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
  // Runs on the receiver's thread. A malformed place is dropped without a report, so it neither
  // moves the mark nor wakes a waiter.
  Q_SCRIPTABLE void Moved(const QString& place) {
    const QStringList parts = place.split(QLatin1Char(' '));
    bool xRead = false;
    bool yRead = false;
    // KWin may report a point with a fraction.
    const double x = parts.value(0).toDouble(&xRead);
    const double y = parts.value(1).toDouble(&yRead);
    if (parts.size() != 2 || !xRead || !yRead || std::abs(x) > 1e9 || std::abs(y) > 1e9) return;
    // Floor rather than a bare cast, which would round towards zero: -0.5 belongs to pixel -1, not
    // 0.
    FReports.Report({static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))});
  }

 private:
  TPointerReports& FReports;
};

// Reports precedes Receiver because Receiver keeps a reference to it, and members are destroyed in
// reverse order.
struct TKwinPointerWatch::TImpl {
  explicit TImpl(TSessionBus& bus) : Bus(bus), Receiver(Reports) {}

  TSessionBus& Bus;
  TPointerReports Reports;
  TPointerReceiver Receiver;
  QThread Thread;
  bool Registered = false;
  std::optional<TKwinScript> Script;
};

TKwinPointerWatch::TKwinPointerWatch(TSessionBus& bus) : FImpl(std::make_unique<TImpl>(bus)) {
  TImpl& impl = *FImpl;
  // Moved before the object is registered, so that calls from the bus are delivered on this thread
  // even while the program's own one is blocked.
  impl.Receiver.moveToThread(&impl.Thread);
  impl.Thread.start();
  try {
    impl.Registered =
        bus->registerObject(WatchPath, &impl.Receiver, QDBusConnection::ExportScriptableSlots);
    if (!impl.Registered)
      throw TDesktopError("cannot take KWin's reports of the pointer on the session bus: " +
                          bus->lastError().message().toStdString());
    const QString name = QStringLiteral("tileplayer-pointer-%1-%2").arg(getpid()).arg(NextPlugin++);
    // The object is registered by now, because the script reports as soon as it runs. It addresses
    // this connection by its unique bus name.
    impl.Script.emplace(bus, name, ScriptText(bus->baseService(), name),
                        "tileplayer's pointer script");
    std::unique_lock lock(impl.Reports.Mutex);
    // The predicate also covers a first report that came before the wait began.
    if (!impl.Reports.Changed.wait_for(lock, FirstReportWait,
                                       [&impl] { return impl.Reports.Latest.has_value(); }))
      throw TDesktopError("KWin ran tileplayer's pointer script, but it reported nothing within " +
                          std::to_string(FirstReportWait.count()) + " s");
  } catch (...) {
    // A constructor that throws gets no destructor call, and destroying a QThread that still runs
    // aborts the program.
    Close();
    throw;
  }
}

TKwinPointerWatch::~TKwinPointerWatch() { Close(); }

// Stops the source first, then the bus object, then the thread. Each step checks its own state, so
// a second call does nothing.
void TKwinPointerWatch::Close() {
  TImpl& impl = *FImpl;
  impl.Script.reset();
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
  // Drops an unfinished move of the program's own, whose target would otherwise replace this mark.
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
  // The report did not come in time. Marking the target anyway means that a late report of it
  // equals the mark and does not count as the user's move.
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
