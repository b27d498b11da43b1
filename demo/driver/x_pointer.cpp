#include "x_pointer.h"

#include <X11/extensions/XTest.h>

#include "driver_error.h"

namespace tiledemo {

namespace {

constexpr unsigned LeftButton = 1;

}  // namespace

TXPointer::TXPointer(TXConnection& x) : X_(x) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(X_.Handle(), &eventBase, &errorBase, &major, &minor)) {
    X_.Check("XTestQueryExtension");
    throw TDriverError("X display \"" + X_.Name() +
                       "\" has no XTEST extension, so the demo cannot use the mouse");
  }
}

void TXPointer::MoveTo(TScreenPoint where) {
  // XTest moves the pointer within the screen it is on, whatever screen the
  // request names: a pointer on another screen of the display (the demo on
  // :N.1, the pointer still on :N.0) is first brought over by a warp.
  if (!OnOurScreen()) {
    XWarpPointer(X_.Handle(), None, X_.Root(), 0, 0, 0, 0, where.X, where.Y);
    X_.Sync("XWarpPointer");
  }
  if (!XTestFakeMotionEvent(X_.Handle(), DefaultScreen(X_.Handle()), where.X, where.Y, CurrentTime))
    X_.Fail("XTestFakeMotionEvent");
  X_.Sync("XTestFakeMotionEvent");
}

bool TXPointer::OnOurScreen() {
  Window root = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned mask = 0;
  const Bool same = XQueryPointer(X_.Handle(), X_.Root(), &root, &child, &rootX, &rootY, &windowX,
                                  &windowY, &mask);
  X_.Check("XQueryPointer");
  return same != False;
}

void TXPointer::Button(bool down, const char* what) {
  if (!XTestFakeButtonEvent(X_.Handle(), LeftButton, down ? True : False, CurrentTime))
    X_.Fail(what);
  X_.Sync(what);
}

void TXPointer::Press() { Button(true, "XTestFakeButtonEvent (press)"); }

void TXPointer::Release() { Button(false, "XTestFakeButtonEvent (release)"); }

void TXPointer::ClickAt(TScreenPoint where) {
  MoveTo(where);
  Press();
  Release();
}

TScreenPoint TXPointer::Position() {
  Window root = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned mask = 0;
  if (!XQueryPointer(X_.Handle(), X_.Root(), &root, &child, &rootX, &rootY, &windowX, &windowY,
                     &mask))
    X_.Fail("XQueryPointer");
  X_.Check("XQueryPointer");
  return {rootX, rootY};
}

}  // namespace tiledemo
