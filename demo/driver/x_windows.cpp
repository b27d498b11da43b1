/*
 * Asks the server about windows that may vanish between any two requests, and treats that as an
 * ordinary answer. Each query keeps one order: make the Xlib call, give any returned memory an
 * owner, call SyncAndTakeError to collect an error, and only then use the results.
 * FindWindowByTitle walks the tree through Search, which tests each window with Matches.
 */
#include "x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <memory>
#include <vector>

#include "driver_error.h"

namespace tiledemo {

namespace {

// Frees what Xlib allocated for the caller.
struct TXFree {
  void operator()(void* data) const {
    if (data != nullptr) XFree(data);
  }
};

// Returns the 32-bit items of `window`'s property `name` of type `type`; nothing
// when the property is missing, of another type, or the window has gone.
std::optional<std::vector<unsigned long>> LongProperty(TXConnection& x, Window window,
                                                       const char* name, Atom type) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most 64 items are read from the start of the property.
  const int status = XGetWindowProperty(x.Handle(), window, x.Intern(name), 0, 64, False, type,
                                        &actualType, &actualFormat, &count, &bytesAfter, &data);
  // Owned before the next line, because SyncAndTakeError throws when the connection is lost.
  std::unique_ptr<unsigned char, TXFree> owned(data);
  if (x.SyncAndTakeError(name) || status != Success) return std::nullopt;
  // Success alone is not enough: for a missing property or one of another type Xlib also returns
  // Success, and only the actual type and format tell.
  if (actualType != type || actualFormat != 32 || data == nullptr) return std::nullopt;
  // Xlib hands 32-bit items to the client as longs.
  const auto* items = reinterpret_cast<const unsigned long*>(data);
  return std::vector<unsigned long>(items, items + count);
}

std::optional<std::string> Utf8Title(TXConnection& x, Window window) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  const Atom utf8 = x.Intern("UTF8_STRING");
  const int status =
      XGetWindowProperty(x.Handle(), window, x.Intern("_NET_WM_NAME"), 0, 256, False, utf8,
                         &actualType, &actualFormat, &count, &bytesAfter, &data);
  std::unique_ptr<unsigned char, TXFree> owned(data);
  if (x.SyncAndTakeError("reading _NET_WM_NAME") || status != Success) return std::nullopt;
  if (actualType != utf8 || actualFormat != 8 || data == nullptr) return std::nullopt;
  // With format 8 the count is in bytes, so it is the length of the string.
  return std::string(reinterpret_cast<const char*>(data), count);
}

std::optional<std::string> Title(TXConnection& x, Window window) {
  // Tests whether a title was read, not its text: an empty _NET_WM_NAME still wins over the older
  // WM_NAME that XFetchName reads.
  if (auto title = Utf8Title(x, window)) return title;
  char* name = nullptr;
  const Status fetched = XFetchName(x.Handle(), window, &name);
  std::unique_ptr<char, TXFree> owned(name);
  if (x.SyncAndTakeError("XFetchName") || fetched == 0 || name == nullptr) return std::nullopt;
  return std::string(name);
}

bool Matches(TXConnection& x, Window window, const std::string& title, pid_t pid) {
  // A window without a title gives nothing, which never equals a string, not even an empty one.
  if (Title(x, window) != title) return false;
  const auto owner = LongProperty(x, window, "_NET_WM_PID", XA_CARDINAL);
  // A window that does not state its process is accepted on its title alone; one that states
  // another process is refused.
  return !owner || owner->empty() || static_cast<pid_t>(owner->front()) == pid;
}

// Depth first, each window before its children. The walk has to go below the root's children
// because a window manager may put a client window inside its frame.
std::optional<Window> Search(TXConnection& x, Window window, const std::string& title, pid_t pid) {
  if (Matches(x, window, title, pid)) return window;
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  const Status listed = XQueryTree(x.Handle(), window, &root, &parent, &children, &count);
  std::unique_ptr<Window, TXFree> owned(children);
  // A window that vanished while the tree was walked has nothing to offer.
  if (x.SyncAndTakeError("XQueryTree") || listed == 0) return std::nullopt;
  for (unsigned i = 0; i < count; ++i) {
    if (auto found = Search(x, children[i], title, pid)) return found;
  }
  return std::nullopt;
}

}  // namespace

bool HasWindowManager(TXConnection& x) {
  const auto check = LongProperty(x, x.Root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (!check || check->empty()) return false;
  XWindowAttributes attributes;
  // The property can outlive the window manager that set it, so the window it names is asked for
  // as well.
  const Status got = XGetWindowAttributes(x.Handle(), check->front(), &attributes);
  return !x.SyncAndTakeError("XGetWindowAttributes") && got != 0;
}

std::optional<Window> FindWindowByTitle(TXConnection& x, const std::string& title, pid_t pid) {
  return Search(x, x.Root(), title, pid);
}

bool IsViewableWindow(TXConnection& x, Window window) {
  XWindowAttributes attributes;
  const Status got = XGetWindowAttributes(x.Handle(), window, &attributes);
  // SyncAndTakeError stands first so that it runs even when the call failed; otherwise the error
  // would stay recorded and surface in a later, unrelated check.
  if (x.SyncAndTakeError("XGetWindowAttributes") || got == 0) return false;
  return attributes.map_state == IsViewable;
}

TScreenPoint ClientOrigin(TXConnection& x, Window window) {
  int rootX = 0;
  int rootY = 0;
  Window child = None;
  // Translating the window's own (0, 0) gives root coordinates however deeply it is nested,
  // whereas its x and y attributes are relative to its parent.
  const Bool same =
      XTranslateCoordinates(x.Handle(), window, x.Root(), 0, 0, &rootX, &rootY, &child);
  if (x.SyncAndTakeError("XTranslateCoordinates") || !same)
    throw TDriverError("the player's window has gone; its position cannot be read");
  return {rootX, rootY};
}

std::optional<TFrameExtents> FrameExtents(TXConnection& x, Window window) {
  const auto extents = LongProperty(x, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  // The items come as left, right, top, bottom: 1, 1, 24, 1 means a title bar of 24 pixels above
  // and one pixel on the other sides.
  if (!extents || extents->size() != 4) return std::nullopt;
  const auto& e = *extents;
  return TFrameExtents{static_cast<int>(e[0]), static_cast<int>(e[1]), static_cast<int>(e[2]),
                       static_cast<int>(e[3])};
}

}  // namespace tiledemo
