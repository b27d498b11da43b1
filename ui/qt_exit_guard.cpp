#include "qt_exit_guard.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tileplayer {

namespace {

// A message held back while Qt starts, with copies of what its context points to.
struct THeldMessage {
  QtMsgType Type;
  std::string File;
  int Line;
  std::string Function;
  std::string Category;
  QString Text;
};

enum class TPhase { Off, Starting, Running };

// The handler is a plain function, so what it needs lives here.
std::atomic<TPhase> Phase{TPhase::Off};
std::atomic<bool> Ending{false};
// Set once the last line is out.
std::atomic<bool> Said{false};
// The thread that made the guard, the one that runs Qt's events.
std::thread::id MainThread;
QtMessageHandler Previous = nullptr;
std::mutex HeldMutex;
std::vector<THeldMessage> Held;
std::string StartFailureLine;
std::function<bool()> Broken;
std::string LostConnectionLine;

const char* Stored(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// Writes `line` as the process's last words; std::cerr is unbuffered, and
// standard output keeps whatever the log wrote before.
void SayLast(const std::string& line) {
  std::cout.flush();
  std::fflush(stdout);
  std::cerr << line << '\n';
  Said = true;
}

// Returns once the last line is out: whoever began the end is writing it,
// and ending the process meanwhile would leave half a line.
void AwaitSaid() {
  while (!Said.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Ends the process with status 1, the status of every end that has a last
// line, once that line is out.
[[noreturn]] void EndOnceSaid() {
  AwaitSaid();
  std::_Exit(1);
}

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Once the end has begun, what Qt says while it tears down adds nothing.
  // Qt ends the process itself once it has said that its Wayland connection
  // broke, even while another thread writes the last line: no message goes
  // back to Qt before that line is out, and off the main thread the process
  // ends here, with the status of every end that has a last line.
  if (Ending.load()) {
    AwaitSaid();
    if (std::this_thread::get_id() != MainThread) std::_Exit(1);
    return;
  }
  {
    const std::lock_guard lock(HeldMutex);
    if (Phase.load() == TPhase::Starting) {
      if (type == QtFatalMsg) {
        Ending = true;
        SayLast(StartFailureLine);
        // Qt is half made: nothing of it can be torn down safely, and
        // nothing of the program exists yet.
        std::_Exit(1);
      }
      Held.push_back({type, context.file ? context.file : "", context.line,
                      context.function ? context.function : "",
                      context.category ? context.category : "", text});
      return;
    }
  }
  if (Broken && Broken()) {
    // Qt is about to end the process after a line of its own (Xlib with
    // exit(1) after two more, Qt's Wayland with a status of its own); the
    // program ends here, with one line and status 1. Another thread may have
    // seen the break meanwhile, as asking takes a while, or the program may
    // have said its own last line: that line alone is said.
    if (Ending.exchange(true)) EndOnceSaid();
    SayLast(LostConnectionLine);
    // Qt's Wayland events are read on a thread of their own: tearing Qt down
    // from there only adds Qt's complaints about it to the one line.
    if (std::this_thread::get_id() != MainThread) std::_Exit(1);
    std::exit(1);
  }
  Previous(type, context, text);
}

}  // namespace

TQtExitGuard::TQtExitGuard(std::string startFailure) {
  StartFailureLine = std::move(startFailure);
  MainThread = std::this_thread::get_id();
  Phase = TPhase::Starting;
  Previous = qInstallMessageHandler(Handle);
}

TQtExitGuard::~TQtExitGuard() {
  qInstallMessageHandler(Previous);
  Phase = TPhase::Off;
}

void TQtExitGuard::Started() {
  std::vector<THeldMessage> held;
  {
    const std::lock_guard lock(HeldMutex);
    held.swap(Held);
    Phase = TPhase::Running;
  }
  for (const THeldMessage& m : held) {
    const QMessageLogContext context(Stored(m.File), m.Line, Stored(m.Function),
                                     Stored(m.Category));
    Previous(m.Type, context, m.Text);
  }
}

void SayLastLine(const std::string& line) {
  // Qt's thread may have seen the connection break first: its line alone is
  // said, and the caller ends the process only once it is out.
  if (Ending.exchange(true)) {
    AwaitSaid();
    return;
  }
  SayLast(line);
}

TLostConnectionWatch::TLostConnectionWatch(std::function<bool()> broken,
                                           std::string lostConnection) {
  LostConnectionLine = std::move(lostConnection);
  Broken = std::move(broken);
}

TLostConnectionWatch::~TLostConnectionWatch() { Broken = nullptr; }

}  // namespace tileplayer
