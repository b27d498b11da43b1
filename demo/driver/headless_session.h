// A private headless desktop session for one play, so that the demo never
// touches the user's own: started, held and ended by the launcher the tests use
// too (cmake/headless-session.sh, which the build puts beside the demo).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "child_program.h"

namespace tiledemo {

// One session, held while the object lives; the launcher ends every process
// of it by its pid, and removes its runtime folder, on destruction.
class THeadlessSession {
 public:
  // Starts a session of `kind` ("sway", "gnome") with the launcher's `options`
  // for that kind, and waits until it is up. Throws TDriverError with the
  // launcher's own account when it cannot.
  THeadlessSession(const QString& kind, const QStringList& options);
  ~THeadlessSession();
  THeadlessSession(const THeadlessSession&) = delete;
  THeadlessSession& operator=(const THeadlessSession&) = delete;

  // Returns the variable `name` the session's clients get (WAYLAND_DISPLAY,
  // SWAYSOCK, DBUS_SESSION_BUS_ADDRESS...), or an empty string.
  QString Variable(const QString& name) const;

  // Returns `launch` made a client of the session, as its user where that
  // user can reach the program; with `onX11`, an X client of its XWayland. The
  // caller's QT_QPA_PLATFORM and TILEPLAYER_BACKEND are left out: the client
  // chooses its Qt platform and backend itself unless told afterwards.
  TClientLaunch ClientLaunch(TClientLaunch launch, bool onX11 = false) const;
  // Returns how to start program `name` of the demo's folder with `arguments`
  // as a native Wayland client of the session.
  TClientLaunch NativeLaunch(const std::string& name, const QStringList& arguments) const;

  // Returns why the session ended, with the end of its logs, or nothing while
  // it runs.
  std::optional<std::string> Fault();

 private:
  QString FKind;
  QString FFolder;
  QProcess FLauncher;
};

}  // namespace tiledemo
