// A connection to an X display whose failures become TDesktopError.
#pragma once

#include <memory>
#include <string>

// Xlib's own type, named here so that this header does not drag Xlib's macros
// (None, Bool, Status...) into code that also includes Qt.
struct _XDisplay;

namespace tileplayer {

struct TXErrorState;

// An open connection to an X display, closed on destruction. X protocol errors on
// it are recorded instead of ending the process, and a lost connection is
// reported by the next check instead of an exit.
class TXDisplay {
 public:
  // Opens the display `name`, or $DISPLAY when `name` is empty. Throws
  // TDesktopError naming the display when it cannot be opened.
  explicit TXDisplay(const std::string& name);
  ~TXDisplay();
  TXDisplay(const TXDisplay&) = delete;
  TXDisplay& operator=(const TXDisplay&) = delete;

  // Returns the Xlib handle, valid for the life of this object.
  _XDisplay* Handle() const { return FHandle; }
  // Returns the display's name as it was opened, e.g. ":0".
  const std::string& Name() const { return FName; }
  // Returns the root window of the default screen.
  unsigned long Root() const;
  // Returns the number of the default screen.
  int ScreenNumber() const;

  // Throws TDesktopError naming `what` when an X error arrived since the last
  // check (which it then forgets) or when the connection is lost.
  void ThrowIfFailed(const char* what) const;
  // Like ThrowIfFailed, but throws even when no X error explains the failure:
  // for an X call whose result already said that it failed.
  [[noreturn]] void Fail(const char* what) const;
  // Waits until the server has handled every request sent so far, then acts
  // as ThrowIfFailed.
  void Sync(const char* what) const;
  // Returns whether the connection is lost, as Xlib found or as the server's
  // closed end of the socket shows, without a request: for clean-ups, which
  // must not talk to a server that has gone.
  bool Lost() const;
  // Returns whether an X error arrived since the last check, and forgets it:
  // for requests whose refusal has a way around. Throws TDesktopError naming
  // `what` when the connection is lost.
  bool TakeError(const char* what) const;

 private:
  std::string FName;
  std::unique_ptr<TXErrorState> FErrors;
  _XDisplay* FHandle = nullptr;
};

}  // namespace tileplayer
