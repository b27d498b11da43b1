// The demo's own connection to the X display: it finds, moves and clicks the
// player's window and copies the screen, all checked for X errors.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace tiledemo {

// An open connection to $DISPLAY, closed on destruction. X errors on it are
// recorded for the next check instead of ending the process, and so is a
// lost connection.
class TXConnection {
 public:
  // Opens $DISPLAY; throws TDriverError naming the display when it cannot.
  TXConnection();
  ~TXConnection();
  TXConnection(const TXConnection&) = delete;
  TXConnection& operator=(const TXConnection&) = delete;

  // Returns the Xlib handle, valid for the life of this object.
  Display* Handle() const { return Display_; }
  // Returns the display's name, such as ":1".
  const std::string& Name() const { return Name_; }
  // Returns the root window of the default screen.
  Window Root() const;
  // Returns the default screen's width in pixels.
  int ScreenWidth() const;
  // Returns the default screen's height in pixels.
  int ScreenHeight() const;
  // Returns the atom called `name`, creating it if need be; throws TDriverError on failure.
  Atom Intern(const char* name);

  // Throws TDriverError naming `what` when an X error arrived since the last
  // check (which is then forgotten) or when the connection is lost.
  void Check(const char* what);
  // Waits until the server has handled every request so far, then acts as Check.
  void Sync(const char* what);
  // Like Check, but throws even when no X error explains it: for a call whose
  // own result already said it failed.
  [[noreturn]] void Fail(const char* what);
  // Waits for the server, then returns whether an X error arrived since the last
  // check and forgets it: for requests on windows that may vanish meanwhile.
  // Throws TDriverError when the connection is lost.
  bool SyncAndTakeError(const char* what);

 private:
  std::string Name_;
  Display* Display_ = nullptr;
};

}  // namespace tiledemo
