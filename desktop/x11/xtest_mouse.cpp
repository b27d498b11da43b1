#include "xtest_mouse.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "desktop_error.h"

namespace tileplayer {
namespace {

constexpr unsigned LeftButton = 1;

}  // namespace

TXTestMouse::TXTestMouse(const std::string& displayName) : FDisplay(displayName) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(FDisplay.Handle(), &eventBase, &errorBase, &major, &minor)) {
    FDisplay.ThrowIfFailed("XTestQueryExtension");
    throw TDesktopError("X display \"" + FDisplay.Name() +
                        "\" has no XTEST extension, so clicks cannot be synthesised");
  }
}

void TXTestMouse::ClickAt(int x, int y) {
  Display* display = FDisplay.Handle();
  // Flushing after each event sends it at once; the single round trip at the
  // end surfaces any error without pausing between the three.
  FMarked = {x, y};
  SendMotion(x, y);
  if (!XTestFakeButtonEvent(display, LeftButton, True, CurrentTime))
    FDisplay.Fail("XTestFakeButtonEvent (press)");
  XFlush(display);
  if (!XTestFakeButtonEvent(display, LeftButton, False, CurrentTime))
    FDisplay.Fail("XTestFakeButtonEvent (release)");
  XFlush(display);
  FDisplay.Sync("click");
}

void TXTestMouse::SendMotion(int x, int y) {
  Display* display = FDisplay.Handle();
  // XTest moves the pointer within the screen it is on, whatever screen the
  // request names, so a pointer left on another screen of the display would
  // move (and click) there: it is brought over first.
  if (!PointerOnOurScreen()) XWarpPointer(display, None, FDisplay.Root(), 0, 0, 0, 0, x, y);
  if (!XTestFakeMotionEvent(display, FDisplay.ScreenNumber(), x, y, CurrentTime))
    FDisplay.Fail("XTestFakeMotionEvent");
  XFlush(display);
}

void TXTestMouse::MoveTo(int x, int y) {
  SendMotion(x, y);
  FDisplay.Sync("XTestFakeMotionEvent");
}

void TXTestMouse::SetLeftButton(bool down) {
  const char* what = down ? "XTestFakeButtonEvent (press)" : "XTestFakeButtonEvent (release)";
  if (!XTestFakeButtonEvent(FDisplay.Handle(), LeftButton, down ? True : False, CurrentTime))
    FDisplay.Fail(what);
  FDisplay.Sync(what);
}

TXTestMouse::TPointerState TXTestMouse::QueryPointer() {
  Window root = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned buttons = 0;
  // False only means the pointer is on another screen; its root position is
  // still right, but a dead connection also answers False and must be told.
  const Bool same = XQueryPointer(FDisplay.Handle(), FDisplay.Root(), &root, &child, &rootX, &rootY,
                                  &windowX, &windowY, &buttons);
  FDisplay.ThrowIfFailed("XQueryPointer");
  return {same != False, {rootX, rootY}};
}

bool TXTestMouse::PointerOnOurScreen() { return QueryPointer().OnOurScreen; }

TPoint TXTestMouse::CursorPos() { return QueryPointer().At; }

void TXTestMouse::Mark() { FMarked = CursorPos(); }

bool TXTestMouse::UserInputSinceMark() { return CursorPos() != FMarked; }

}  // namespace tileplayer
