/*
 * Asks the X server about windows, and moves them, in two layers. Functions that take a raw
 * _XDisplay* leave errors to whoever owns that connection. Those that take a TXDisplay check for
 * errors after their requests, so that a vanished window becomes an empty or false result and a
 * lost connection an exception. Results are not cached, so an answer may be out of date as soon as
 * it is returned.
 */
#include "window_queries.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <memory>
#include <vector>

#include "x_display.h"

namespace tileplayer {

namespace {

// Frees what Xlib allocated for the caller.
struct TXFree {
  void operator()(void* data) const {
    if (data != nullptr) XFree(data);
  }
};

// Waits for the server, then returns whether a request since the last check
// failed: windows may vanish between any two requests about them.
bool SyncAndTakeError(const TXDisplay& display, const char* what) {
  // A request without a reply, such as XMoveWindow, has its error reported only after a round
  // trip; without this one the error would be blamed on a later request.
  XSync(display.Handle(), False);
  return display.TakeError(what);
}

Atom Intern(const TXDisplay& display, const char* name) {
  // False lets the server create a missing atom, so None here means the request itself failed, and
  // Fail throws.
  const Atom atom = XInternAtom(display.Handle(), name, False);
  if (atom == None) display.Fail(name);
  return atom;
}

// Returns the 32-bit items of `window`'s property `name` of type `type`; nothing
// when the property is missing, of another type, or the window has gone.
std::optional<std::vector<unsigned long>> LongProperty(const TXDisplay& display, Window window,
                                                       const char* name, Atom type) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most the first 64 items are read.
  const int status =
      XGetWindowProperty(display.Handle(), window, Intern(display, name), 0, 64, False, type,
                         &actualType, &actualFormat, &count, &bytesAfter, &data);
  // Owned before the check below, which throws when the connection is lost and would otherwise
  // leak the data.
  std::unique_ptr<unsigned char, TXFree> owned(data);
  if (SyncAndTakeError(display, name) || status != Success) return std::nullopt;
  // A missing property reports type None, and one of another type reports its own. An empty
  // property of the right type passes and gives an empty vector, so callers check the size before
  // they read items.
  if (actualType != type || actualFormat != 32 || data == nullptr) return std::nullopt;
  // Xlib hands 32-bit items to the client as longs.
  const auto* items = reinterpret_cast<const unsigned long*>(data);
  return std::vector<unsigned long>(items, items + count);
}

std::optional<std::string> Utf8Title(const TXDisplay& display, Window window) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  const Atom utf8 = Intern(display, "UTF8_STRING");
  // The length is in 4-byte units even for 8-bit text, so at most 256 * 4 = 1024 bytes of the
  // title are read.
  const int status =
      XGetWindowProperty(display.Handle(), window, Intern(display, "_NET_WM_NAME"), 0, 256, False,
                         utf8, &actualType, &actualFormat, &count, &bytesAfter, &data);
  std::unique_ptr<unsigned char, TXFree> owned(data);
  if (SyncAndTakeError(display, "reading _NET_WM_NAME") || status != Success) return std::nullopt;
  if (actualType != utf8 || actualFormat != 8 || data == nullptr) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data), count);
}

// Falls back to WM_NAME only when _NET_WM_NAME cannot be read as UTF8_STRING; an empty
// _NET_WM_NAME still counts as the title.
std::optional<std::string> Title(const TXDisplay& display, Window window) {
  if (auto title = Utf8Title(display, window)) return title;
  char* name = nullptr;
  const Status fetched = XFetchName(display.Handle(), window, &name);
  std::unique_ptr<char, TXFree> owned(name);
  if (SyncAndTakeError(display, "XFetchName") || fetched == 0 || name == nullptr)
    return std::nullopt;
  return std::string(name);
}

bool Matches(const TXDisplay& display, Window window, const std::string& title, pid_t pid) {
  // A window without a title gives nullopt, which differs from every string, so it does not match
  // even an empty `title`.
  if (Title(display, window) != title) return false;
  if (pid == 0) return true;
  const auto owner = LongProperty(display, window, "_NET_WM_PID", XA_CARDINAL);
  // A window that does not state its process is accepted on its title alone.
  return !owner || owner->empty() || static_cast<pid_t>(owner->front()) == pid;
}

// Tests the window itself before its children, so a parent wins over a descendant with the same
// title, and the first match ends the search.
std::optional<unsigned long> Search(const TXDisplay& display, Window window,
                                    const std::string& title, pid_t pid) {
  if (Matches(display, window, title, pid)) return window;
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  const Status listed = XQueryTree(display.Handle(), window, &root, &parent, &children, &count);
  // Holds the list through the recursion below, which may return early or throw from any depth.
  std::unique_ptr<Window, TXFree> owned(children);
  // A window that vanished while the tree was walked has nothing to offer.
  if (SyncAndTakeError(display, "XQueryTree") || listed == 0) return std::nullopt;
  for (unsigned i = 0; i < count; ++i) {
    if (auto found = Search(display, children[i], title, pid)) return found;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TPoint> ClientOriginOnScreen(_XDisplay* display, unsigned long window) {
  if (display == nullptr) return std::nullopt;
  int x = 0;
  int y = 0;
  ::Window child = 0;
  // Translates the window's own (0, 0) to the default screen's root; a window on another screen
  // gives no answer.
  if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
    return std::nullopt;
  return TPoint{x, y};
}

std::optional<bool> IsShownByServer(_XDisplay* display, unsigned long window) {
  if (display == nullptr) return std::nullopt;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
  // A mapped window under an unmapped ancestor is IsUnviewable, so it counts as not shown.
  return attributes.map_state == IsViewable;
}

void SyncWithServer(_XDisplay* display) {
  // False keeps the events already queued, which the connection's owner still has to handle.
  if (display != nullptr) XSync(display, False);
}

// `display` must not be null.
bool ConnectionHasBroken(_XDisplay* display) {
  // Xlib would run its fatal handler on the next request; xcb only reports.
  return xcb_connection_has_error(XGetXCBConnection(display)) != 0;
}

std::optional<TPoint> ClientOrigin(const TXDisplay& display, unsigned long window) {
  const std::optional<TPoint> origin = ClientOriginOnScreen(display.Handle(), window);
  // Takes the error even when `origin` is empty, so that it is not left for the next check to
  // find.
  if (SyncAndTakeError(display, "XTranslateCoordinates")) return std::nullopt;
  return origin;
}

bool IsViewableWindow(const TXDisplay& display, unsigned long window) {
  const std::optional<bool> shown = IsShownByServer(display.Handle(), window);
  if (SyncAndTakeError(display, "XGetWindowAttributes")) return false;
  return shown.value_or(false);
}

std::optional<unsigned long> FindWindowByTitle(const TXDisplay& display, const std::string& title,
                                               pid_t pid) {
  return Search(display, display.Root(), title, pid);
}

std::optional<TFrameExtents> FrameExtents(const TXDisplay& display, unsigned long window) {
  const auto extents = LongProperty(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (!extents || extents->size() != 4) return std::nullopt;
  const auto& e = *extents;
  // The property lists left, right, top, bottom: 1, 1, 24, 2 gives Top 24 and Bottom 2.
  return TFrameExtents{static_cast<int>(e[0]), static_cast<int>(e[1]), static_cast<int>(e[2]),
                       static_cast<int>(e[3])};
}

bool MoveWindowBy(const TXDisplay& display, unsigned long window, int dx, int dy) {
  XWindowAttributes attributes{};
  const Status got = XGetWindowAttributes(display.Handle(), window, &attributes);
  if (SyncAndTakeError(display, "XGetWindowAttributes") || got == 0) return false;
  // Both calls count from the parent's origin, so the offsets simply add: a window at (10, 20)
  // moved by (5, -3) goes to (15, 17).
  XMoveWindow(display.Handle(), window, attributes.x + dx, attributes.y + dy);
  return !SyncAndTakeError(display, "XMoveWindow");
}

bool HasWindowManager(const TXDisplay& display) {
  const auto check = LongProperty(display, display.Root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (!check || check->empty()) return false;
  // The property can outlast the window manager that set it, so the window it names must still
  // exist.
  XWindowAttributes attributes{};
  const Status got = XGetWindowAttributes(display.Handle(), check->front(), &attributes);
  return !SyncAndTakeError(display, "XGetWindowAttributes") && got != 0;
}

}  // namespace tileplayer
