// The programs the demo runs, and how each is started.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace tiledemo {

// How to start a program: the command (a wrapper such as wine or the session
// launcher where one is needed), its arguments and its environment.
struct TClientLaunch {
  QString Program;
  QStringList Arguments;
  QProcessEnvironment Environment;
};

// Returns the path of program `name` in the demo's own folder, where the build
// puts it. Throws TDriverError when it is not there.
QString SiblingProgram(const std::string& name);

// Returns how to start program `name` of the demo's folder with `arguments`,
// in this process's environment.
TClientLaunch SiblingLaunch(const std::string& name, const QStringList& arguments);

// A program the demo started, its standard output read line by line; its
// standard error is the demo's own. Destruction stops it.
class TChild {
 public:
  using TLineHandler = std::function<void(const std::string&)>;

  // Starts `launch`, named `name` in messages; each line it writes is printed
  // after `prefix`, then given to `onLine`, from Deliver(). Throws
  // TDriverError when it cannot start.
  TChild(const std::string& name, const TClientLaunch& launch, std::string prefix,
         TLineHandler onLine);
  ~TChild() { Stop(); }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  const std::string& Name() const { return FName; }
  qint64 Pid() const { return FProcess.processId(); }
  // Returns whether the child has ended and all it wrote has been delivered.
  bool OutputEnded() const { return FOutputEnded; }

  // Prints and hands out every complete line that has arrived; once the child
  // has ended, its unfinished last line too.
  void Deliver(std::ostream& out);

  // Returns how the child ended ("exit status 1", "killed by signal 9"), or
  // nothing while it runs.
  std::optional<std::string> EndedHow() const;

  // Asks the child to end with SIGTERM, and kills it if it is still running
  // after a while.
  void Stop();

 private:
  void Hand(QByteArray line, std::ostream& out);

  std::string FName;
  std::string FPrefix;
  TLineHandler FOnLine;
  QProcess FProcess;
  bool FOutputEnded = false;
};

}  // namespace tiledemo
