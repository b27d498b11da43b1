// A private headless sway for one demo play, so that the demo never touches
// the user's own session, and the way to run programs as its clients.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>

namespace tiledemo {

// What a program started on the session needs: the command to start it by
// (a wrapper that drops root's rights first, where needed) and its environment.
struct TClientLaunch {
  QString Program;
  QStringList Arguments;
  QProcessEnvironment Environment;
};

// One headless sway with one output of Width x Height at (0, 0), ended with
// its runtime folder on destruction. sway refuses to run as root: for root it
// runs as the unprivileged user nobody in a private 0700 runtime folder, and
// so do the programs started through ClientLaunch where that user can reach
// them.
class TSwaySession {
 public:
  static constexpr int Width = 1280;
  static constexpr int Height = 720;

  // Starts sway, with XWayland when `xwayland` is true, and waits until its
  // output is up. Throws TDriverError with the end of sway's log when it
  // cannot.
  explicit TSwaySession(bool xwayland);
  ~TSwaySession();
  TSwaySession(const TSwaySession&) = delete;
  TSwaySession& operator=(const TSwaySession&) = delete;

  // Returns the absolute path of the compositor's Wayland socket.
  std::string WaylandSocket() const { return (FRuntime / FSocketName).string(); }

  // Returns how to run `program` with `arguments` as a client of this sway,
  // free to choose its Qt platform, or as an X client of its XWayland when
  // `onXwayland` is true.
  // Throws TDriverError when XWayland was not started or does not come up.
  TClientLaunch ClientLaunch(const QString& program, const QStringList& arguments, bool onXwayland);

  // Runs swaymsg with `arguments` and returns what it wrote. Throws
  // TDriverError when sway refuses or does not answer.
  QByteArray Swaymsg(const QStringList& arguments) const;

  // Returns whether sway still runs.
  bool Running() const { return FSway.state() != QProcess::NotRunning; }

  // Returns the last lines of sway's log, for a failure's message.
  std::string LogTail() const;

 private:
  // Returns the environment every client of this sway starts from.
  QProcessEnvironment ClientEnvironment() const;
  // Returns the X display sway's XWayland serves, asked of sway once.
  QString XwaylandDisplay();
  void Start();
  // Ends sway by its pid and removes its runtime folder; safe to call twice.
  void Stop();
  void WaitUntilUp();
  [[noreturn]] void Fail(const std::string& what) const;

  bool FXwayland;
  bool FDropRoot = false;
  std::filesystem::path FRuntime;
  std::string FSocketName;
  std::string FIpcSocket;
  QString FXDisplay;
  QProcess FSway;
};

}  // namespace tiledemo
