/*
 * Turns Xlib's error callbacks into exceptions thrown where the caller asks for them. The handlers
 * only note what happened in the shared Record, and the checking methods read it and forget the
 * error once it is reported. Xlib buffers requests, so an error may arrive well after the call
 * that caused it: Sync and SyncAndTakeError force a round trip first, while Check sees only what
 * has already arrived.
 */
#include "x_connection.h"

#include <cstdlib>

#include "driver_error.h"

namespace tiledemo {

namespace {

// Xlib's handlers are process-wide; the demo opens one display only.
struct TErrorRecord {
  bool HasError = false;
  unsigned char ErrorCode = 0;
  unsigned char RequestCode = 0;
  // Stays set once set, unlike HasError, so each later check throws again.
  bool Lost = false;
};
TErrorRecord Record;

int RecordError(Display*, XErrorEvent* event) {
  // The first error is the cause; later ones are usually its consequences.
  if (!Record.HasError) {
    Record.HasError = true;
    Record.ErrorCode = event->error_code;
    Record.RequestCode = event->request_code;
  }
  // Xlib ignores this value; returning at all is what keeps the process alive.
  return 0;
}

int RecordLostConnection(Display*) {
  Record.Lost = true;
  return 0;
}

// Returning from here instead of exiting leaves the connection dead but lets
// the demo stop both programs before it reports the loss.
void KeepRunningAfterLostConnection(Display*, void*) { Record.Lost = true; }

}  // namespace

TXConnection::TXConnection() {
  const char* name = std::getenv("DISPLAY");
  Name_ = name != nullptr ? name : "";
  if (Name_.empty()) throw TDriverError("DISPLAY is not set: there is no X display to play on");
  XSetErrorHandler(RecordError);
  XSetIOErrorHandler(RecordLostConnection);
  // With nullptr Xlib reads DISPLAY itself, so Name_ serves only for messages.
  Display_ = XOpenDisplay(nullptr);
  if (Display_ == nullptr) throw TDriverError("cannot open X display \"" + Name_ + "\"");
  // This handler belongs to one display, so it can be set only after the open has succeeded.
  XSetIOErrorExitHandler(Display_, KeepRunningAfterLostConnection, nullptr);
}

TXConnection::~TXConnection() {
  // Closing would talk to the server again, which a dead connection cannot do.
  if (!Record.Lost) XCloseDisplay(Display_);
}

Window TXConnection::Root() const { return DefaultRootWindow(Display_); }

int TXConnection::ScreenWidth() const { return DisplayWidth(Display_, DefaultScreen(Display_)); }

int TXConnection::ScreenHeight() const { return DisplayHeight(Display_, DefaultScreen(Display_)); }

Atom TXConnection::Intern(const char* name) {
  const Atom atom = XInternAtom(Display_, name, False);
  if (atom == None) Fail(name);
  return atom;
}

void TXConnection::Check(const char* what) {
  if (Record.Lost)
    throw TDriverError("lost the connection to X display \"" + Name_ + "\" (" + what + ")");
  if (!Record.HasError) return;
  // Cleared before the throw, so that a caller who catches it starts the next check afresh.
  Record.HasError = false;
  char text[160] = {};
  XGetErrorText(Display_, Record.ErrorCode, text, sizeof text);
  throw TDriverError(std::string(what) + " failed on X display \"" + Name_ + "\": " + text +
                     " (request " + std::to_string(Record.RequestCode) + ")");
}

void TXConnection::Sync(const char* what) {
  if (!Record.Lost) XSync(Display_, False);
  Check(what);
}

void TXConnection::Fail(const char* what) {
  // A recorded X error or a lost connection gives the better message and throws here; the plain
  // one below is for when neither is known.
  Check(what);
  throw TDriverError(std::string(what) + " failed on X display \"" + Name_ + "\"");
}

bool TXConnection::SyncAndTakeError(const char* what) {
  if (!Record.Lost) XSync(Display_, False);
  if (Record.Lost)
    throw TDriverError("lost the connection to X display \"" + Name_ + "\" (" + what + ")");
  const bool hadError = Record.HasError;
  Record.HasError = false;
  return hadError;
}

}  // namespace tiledemo
