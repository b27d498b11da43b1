// A private headless GNOME compositor for one demo play: mutter with its own
// session bus and PipeWire, so that the demo never touches the user's session.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sway_session.h"

namespace tiledemo {

// A session bus, PipeWire with WirePlumber, and mutter with one virtual monitor
// of Width x Height at (0, 0), ended in the reverse order with their runtime
// folder on destruction. For root every piece runs as the unprivileged user
// nobody in a private 0700 runtime folder, as in a desktop session, and so do
// the programs started through ClientLaunch where that user can reach them.
class TGnomeSession {
 public:
  static constexpr int Width = 1280;
  static constexpr int Height = 800;

  // Starts every piece and waits until mutter offers its screen cast. Throws
  // TDriverError with the end of the failing piece's log when it cannot.
  TGnomeSession();
  ~TGnomeSession();
  TGnomeSession(const TGnomeSession&) = delete;
  TGnomeSession& operator=(const TGnomeSession&) = delete;

  // Points this process's session bus and runtime folder at the session, for
  // the demo's own hands; call before anything in it uses D-Bus or PipeWire.
  void AdoptInThisProcess() const;

  // Returns how to run `program` with `arguments` as a native Wayland client
  // of this mutter, free to choose its Qt platform.
  TClientLaunch ClientLaunch(const QString& program, const QStringList& arguments) const;

  // Returns whether every piece still runs.
  bool Running() const;

  // Returns the last lines of every piece's log, for a failure's message.
  std::string LogTail() const;

 private:
  // Starts `program` as the session's user with the session's environment.
  void StartPiece(const QString& name, const QString& program, const QStringList& arguments);
  // Waits until `ready` holds, failing when a piece ends meanwhile.
  template <typename TReady>
  void WaitFor(const std::string& what, TReady ready);
  bool BusNameOwned(const QString& name) const;
  QProcessEnvironment SessionEnvironment() const;
  QString BusAddress() const;
  // Writes the settings of a session bus that root may use too, and returns
  // their path.
  QString WriteBusConfig() const;
  // Ends the pieces by their pids and removes the runtime folder; safe twice.
  void Stop();
  [[noreturn]] void Fail(const std::string& what) const;

  bool FDropRoot = false;
  std::filesystem::path FRuntime;
  std::vector<std::pair<QString, std::unique_ptr<QProcess>>> FPieces;
};

}  // namespace tiledemo
