#include "x_display.h"

#include <X11/Xlib.h>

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
std::mutex RegistryMutex;
std::vector<TXErrorState*> Registry;
XErrorHandler PreviousErrorHandler = nullptr;
XIOErrorHandler PreviousIOErrorHandler = nullptr;

TXErrorState* FindLocked(Display* handle) {
  const auto found = std::find_if(Registry.begin(), Registry.end(),
                                  [handle](const TXErrorState* s) { return s->Handle == handle; });
  return found == Registry.end() ? nullptr : *found;
}

int RecordError(Display* handle, XErrorEvent* event) {
  {
    const std::lock_guard lock(RegistryMutex);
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
    const std::lock_guard lock(RegistryMutex);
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
  const std::lock_guard lock(RegistryMutex);
  static_cast<TXErrorState*>(state)->Lost = true;
}

void InstallHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    PreviousErrorHandler = XSetErrorHandler(RecordError);
    PreviousIOErrorHandler = XSetIOErrorHandler(RecordLostConnection);
  });
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

TXDisplay::TXDisplay(const std::string& Name)
    : FName(Name.empty() ? XDisplayName(nullptr) : Name), FErrors(new TXErrorState) {
  InstallHandlers();
  FHandle = XOpenDisplay(Name.empty() ? nullptr : Name.c_str());
  if (FHandle == nullptr) {
    if (FName.empty()) throw TDesktopError("cannot open the X display: DISPLAY is not set");
    throw TDesktopError("cannot open X display " + Quoted(FName));
  }
  FName = DisplayString(FHandle);
  FErrors->Handle = FHandle;
  {
    const std::lock_guard lock(RegistryMutex);
    Registry.push_back(FErrors.get());
  }
  XSetIOErrorExitHandler(FHandle, KeepRunningAfterLostConnection, FErrors.get());
}

TXDisplay::~TXDisplay() {
  // Closing flushes and may still report errors, so the handlers must know the
  // display until it is closed.
  XCloseDisplay(FHandle);
  const std::lock_guard lock(RegistryMutex);
  Registry.erase(std::remove(Registry.begin(), Registry.end(), FErrors.get()), Registry.end());
}

unsigned long TXDisplay::Root() const { return DefaultRootWindow(FHandle); }

int TXDisplay::ScreenNumber() const { return DefaultScreen(FHandle); }

void TXDisplay::ThrowIfFailed(const char* What) const {
  TXErrorState seen;
  {
    const std::lock_guard lock(RegistryMutex);
    seen = *FErrors;
    FErrors->HasError = false;
  }
  if (seen.Lost)
    throw TDesktopError("lost the connection to X display " + Quoted(FName) + " (" + What + ")");
  if (!seen.HasError) return;
  char text[160] = {};
  XGetErrorText(FHandle, seen.ErrorCode, text, sizeof text);
  throw TDesktopError(std::string(What) + " failed on X display " + Quoted(FName) + ": " + text +
                      " (request " + std::to_string(seen.RequestCode) + "." +
                      std::to_string(seen.MinorCode) + ")");
}

void TXDisplay::Fail(const char* What) const {
  ThrowIfFailed(What);
  throw TDesktopError(std::string(What) + " failed on X display " + Quoted(FName));
}

void TXDisplay::Sync(const char* What) const {
  XSync(FHandle, False);
  ThrowIfFailed(What);
}

bool TXDisplay::TakeError(const char* What) const {
  bool hadError = false;
  bool lost = false;
  {
    const std::lock_guard lock(RegistryMutex);
    hadError = FErrors->HasError;
    lost = FErrors->Lost;
    FErrors->HasError = false;
  }
  if (lost)
    throw TDesktopError("lost the connection to X display " + Quoted(FName) + " (" + What + ")");
  return hadError;
}

}  // namespace tileplayer
