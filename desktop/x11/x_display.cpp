#include "x_display.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "desktop_error.h"

namespace tileplayer {

// What the handlers have seen on one display since its owner last looked.
struct TXErrorState {
  Display* Handle = nullptr;
  bool HasError = false;
  unsigned char ErrorCode = 0;
  unsigned char RequestCode = 0;
  unsigned char MinorCode = 0;
  bool Lost = false;
};

namespace {

// Xlib's handlers are process-wide, so the displays opened here are told apart
// by handle; any other display keeps the handler that was there before.
struct TRegistry {
  std::mutex Mutex;
  std::vector<TXErrorState*> States;
};

// Never destroyed: a connection can still be closed, and the handlers called,
// while static objects are destroyed at exit, in no order this file controls.
TRegistry& Registry() {
  static TRegistry* const registry = new TRegistry;
  return *registry;
}

XErrorHandler PreviousErrorHandler = nullptr;
XIOErrorHandler PreviousIOErrorHandler = nullptr;

TXErrorState* FindLocked(Display* handle) {
  const std::vector<TXErrorState*>& states = Registry().States;
  const auto found = std::find_if(states.begin(), states.end(),
                                  [handle](const TXErrorState* s) { return s->Handle == handle; });
  return found == states.end() ? nullptr : *found;
}

int RecordError(Display* handle, XErrorEvent* event) {
  {
    const std::lock_guard lock(Registry().Mutex);
    if (TXErrorState* state = FindLocked(handle)) {
      // The first error is the cause; later ones are usually its consequences.
      if (!state->HasError) {
        state->HasError = true;
        state->ErrorCode = event->error_code;
        state->RequestCode = event->request_code;
        state->MinorCode = event->minor_code;
      }
      return 0;
    }
  }
  return PreviousErrorHandler != nullptr ? PreviousErrorHandler(handle, event) : 0;
}

int RecordLostConnection(Display* handle) {
  {
    const std::lock_guard lock(Registry().Mutex);
    if (TXErrorState* state = FindLocked(handle)) {
      state->Lost = true;
      return 0;
    }
  }
  return PreviousIOErrorHandler != nullptr ? PreviousIOErrorHandler(handle) : 0;
}

// Xlib ends the process when this returns nothing else to do; returning instead
// leaves the display dead but harmless, and the owner throws at its next check.
void KeepRunningAfterLostConnection(Display*, void* state) {
  const std::lock_guard lock(Registry().Mutex);
  static_cast<TXErrorState*>(state)->Lost = true;
}

// A write to a server that has just gone raises SIGPIPE, whose default ends
// the process at once, without a word, before Xlib can report the lost
// connection. Ignored, the write fails instead and Xlib reports it. A handler
// that the host program installed is left in place.
void IgnoreBrokenPipes() {
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
      (current.sa_flags & SA_SIGINFO) == 0)
    signal(SIGPIPE, SIG_IGN);
}

void InstallHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    PreviousErrorHandler = XSetErrorHandler(RecordError);
    PreviousIOErrorHandler = XSetIOErrorHandler(RecordLostConnection);
  });
}

// Returns whether the server has closed its end of the socket: it has gone
// away even if Xlib has not read that yet. Asks the kernel, not the server.
bool ServerHungUp(int socket) {
  pollfd fd{socket, POLLRDHUP, 0};
  return poll(&fd, 1, 0) > 0 && (fd.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

TXDisplay::TXDisplay(const std::string& name)
    : FName(name.empty() ? XDisplayName(nullptr) : name), FErrors(new TXErrorState) {
  InstallHandlers();
  IgnoreBrokenPipes();
  FHandle = XOpenDisplay(name.empty() ? nullptr : name.c_str());
  if (FHandle == nullptr) {
    if (FName.empty()) throw TDesktopError("cannot open the X display: DISPLAY is not set");
    throw TDesktopError("cannot open X display " + Quoted(FName));
  }
  FName = DisplayString(FHandle);
  FErrors->Handle = FHandle;
  {
    const std::lock_guard lock(Registry().Mutex);
    Registry().States.push_back(FErrors.get());
  }
  XSetIOErrorExitHandler(FHandle, KeepRunningAfterLostConnection, FErrors.get());
}

TXDisplay::~TXDisplay() {
  // Closing flushes and may still report errors, so the handlers must know the
  // display until it is closed.
  XCloseDisplay(FHandle);
  const std::lock_guard lock(Registry().Mutex);
  std::vector<TXErrorState*>& states = Registry().States;
  states.erase(std::remove(states.begin(), states.end(), FErrors.get()), states.end());
}

unsigned long TXDisplay::Root() const { return DefaultRootWindow(FHandle); }

int TXDisplay::ScreenNumber() const { return DefaultScreen(FHandle); }

void TXDisplay::ThrowIfFailed(const char* what) const {
  TXErrorState seen;
  {
    const std::lock_guard lock(Registry().Mutex);
    seen = *FErrors;
    FErrors->HasError = false;
  }
  if (seen.Lost)
    throw TDesktopError("lost the connection to X display " + Quoted(FName) + " (" + what + ")");
  if (!seen.HasError) return;
  char text[160] = {};
  XGetErrorText(FHandle, seen.ErrorCode, text, sizeof text);
  throw TDesktopError(std::string(what) + " failed on X display " + Quoted(FName) + ": " + text +
                      " (request " + std::to_string(seen.RequestCode) + "." +
                      std::to_string(seen.MinorCode) + ")");
}

void TXDisplay::Fail(const char* what) const {
  ThrowIfFailed(what);
  throw TDesktopError(std::string(what) + " failed on X display " + Quoted(FName));
}

void TXDisplay::Sync(const char* what) const {
  XSync(FHandle, False);
  ThrowIfFailed(what);
}

bool TXDisplay::Lost() const {
  const std::lock_guard lock(Registry().Mutex);
  if (!FErrors->Lost && ServerHungUp(ConnectionNumber(FHandle))) FErrors->Lost = true;
  return FErrors->Lost;
}

bool TXDisplay::TakeError(const char* what) const {
  bool hadError = false;
  bool lost = false;
  {
    const std::lock_guard lock(Registry().Mutex);
    hadError = FErrors->HasError;
    lost = FErrors->Lost;
    FErrors->HasError = false;
  }
  if (lost)
    throw TDesktopError("lost the connection to X display " + Quoted(FName) + " (" + what + ")");
  return hadError;
}

}  // namespace tileplayer
