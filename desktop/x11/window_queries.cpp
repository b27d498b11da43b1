#include "window_queries.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <vector>

#include "x_display.h"

namespace tileplayer {

namespace {

// Frees what Xlib allocated for the caller.
struct TXFree {
  void operator()(void* Data) const {
    if (Data != nullptr) XFree(Data);
  }
};

// Waits for the server, then returns whether a request since the last check
// failed: windows may vanish between any two requests about them.
bool SyncAndTakeError(const TXDisplay& Display, const char* What) {
  XSync(Display.Handle(), False);
  return Display.TakeError(What);
}

Atom Intern(const TXDisplay& Display, const char* Name) {
  const Atom atom = XInternAtom(Display.Handle(), Name, False);
  if (atom == None) Display.Fail(Name);
  return atom;
}

// Returns the 32-bit items of `window`'s property `name` of type `type`; nothing
// when the property is missing, of another type, or the window has gone.
std::optional<std::vector<unsigned long>> LongProperty(const TXDisplay& Display, Window window,
                                                       const char* name, Atom type) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(Display.Handle(), window, Intern(Display, name), 0, 64, False, type,
                         &actualType, &actualFormat, &count, &bytesAfter, &data);
  std::unique_ptr<unsigned char, TXFree> owned(data);
  if (SyncAndTakeError(Display, name) || status != Success) return std::nullopt;
  if (actualType != type || actualFormat != 32 || data == nullptr) return std::nullopt;
  // Xlib hands 32-bit items to the client as longs.
  const auto* items = reinterpret_cast<const unsigned long*>(data);
  return std::vector<unsigned long>(items, items + count);
}

std::optional<std::string> Utf8Title(const TXDisplay& Display, Window window) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  const Atom utf8 = Intern(Display, "UTF8_STRING");
  const int status =
      XGetWindowProperty(Display.Handle(), window, Intern(Display, "_NET_WM_NAME"), 0, 256, False,
                         utf8, &actualType, &actualFormat, &count, &bytesAfter, &data);
  std::unique_ptr<unsigned char, TXFree> owned(data);
  if (SyncAndTakeError(Display, "reading _NET_WM_NAME") || status != Success) return std::nullopt;
  if (actualType != utf8 || actualFormat != 8 || data == nullptr) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data), count);
}

std::optional<std::string> Title(const TXDisplay& Display, Window window) {
  if (auto title = Utf8Title(Display, window)) return title;
  char* name = nullptr;
  const Status fetched = XFetchName(Display.Handle(), window, &name);
  std::unique_ptr<char, TXFree> owned(name);
  if (SyncAndTakeError(Display, "XFetchName") || fetched == 0 || name == nullptr)
    return std::nullopt;
  return std::string(name);
}

bool Matches(const TXDisplay& Display, Window window, const std::string& title, pid_t pid) {
  if (Title(Display, window) != title) return false;
  if (pid == 0) return true;
  const auto owner = LongProperty(Display, window, "_NET_WM_PID", XA_CARDINAL);
  return !owner || owner->empty() || static_cast<pid_t>(owner->front()) == pid;
}

std::optional<unsigned long> Search(const TXDisplay& Display, Window window,
                                    const std::string& title, pid_t pid) {
  if (Matches(Display, window, title, pid)) return window;
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  const Status listed = XQueryTree(Display.Handle(), window, &root, &parent, &children, &count);
  std::unique_ptr<Window, TXFree> owned(children);
  // A window that vanished while the tree was walked has nothing to offer.
  if (SyncAndTakeError(Display, "XQueryTree") || listed == 0) return std::nullopt;
  for (unsigned i = 0; i < count; ++i) {
    if (auto found = Search(Display, children[i], title, pid)) return found;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TPoint> ClientOriginOnScreen(_XDisplay* Display, unsigned long Window) {
  if (Display == nullptr) return std::nullopt;
  int x = 0;
  int y = 0;
  ::Window child = 0;
  if (!XTranslateCoordinates(Display, Window, DefaultRootWindow(Display), 0, 0, &x, &y, &child))
    return std::nullopt;
  return TPoint{x, y};
}

std::optional<bool> IsShownByServer(_XDisplay* Display, unsigned long Window) {
  if (Display == nullptr) return std::nullopt;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(Display, Window, &attributes)) return std::nullopt;
  return attributes.map_state == IsViewable;
}

void SyncWithServer(_XDisplay* Display) {
  if (Display != nullptr) XSync(Display, False);
}

std::optional<TPoint> ClientOrigin(const TXDisplay& Display, unsigned long Window) {
  const std::optional<TPoint> origin = ClientOriginOnScreen(Display.Handle(), Window);
  if (SyncAndTakeError(Display, "XTranslateCoordinates")) return std::nullopt;
  return origin;
}

bool IsViewableWindow(const TXDisplay& Display, unsigned long Window) {
  const std::optional<bool> shown = IsShownByServer(Display.Handle(), Window);
  if (SyncAndTakeError(Display, "XGetWindowAttributes")) return false;
  return shown.value_or(false);
}

std::optional<unsigned long> FindWindowByTitle(const TXDisplay& Display, const std::string& Title,
                                               pid_t Pid) {
  return Search(Display, Display.Root(), Title, Pid);
}

std::optional<TFrameExtents> FrameExtents(const TXDisplay& Display, unsigned long Window) {
  const auto extents = LongProperty(Display, Window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (!extents || extents->size() != 4) return std::nullopt;
  const auto& e = *extents;
  return TFrameExtents{static_cast<int>(e[0]), static_cast<int>(e[1]), static_cast<int>(e[2]),
                       static_cast<int>(e[3])};
}

bool MoveWindowBy(const TXDisplay& display, unsigned long window, int dx, int dy) {
  XWindowAttributes attributes{};
  const Status got = XGetWindowAttributes(display.Handle(), window, &attributes);
  if (SyncAndTakeError(display, "XGetWindowAttributes") || got == 0) return false;
  XMoveWindow(display.Handle(), window, attributes.x + dx, attributes.y + dy);
  return !SyncAndTakeError(display, "XMoveWindow");
}

bool HasWindowManager(const TXDisplay& Display) {
  const auto check = LongProperty(Display, Display.Root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (!check || check->empty()) return false;
  XWindowAttributes attributes{};
  const Status got = XGetWindowAttributes(Display.Handle(), check->front(), &attributes);
  return !SyncAndTakeError(Display, "XGetWindowAttributes") && got != 0;
}

}  // namespace tileplayer
