/*
 * Shows an unmanaged window and paints exact pixel values into it, working out pixels from the
 * channel masks of the default visual. Fill converts 8-bit channels and hands them to FillRaw,
 * while FillAllocated lets the server choose the pixel. Each drawing call ends with a sync, so
 * another connection can read the result once it returns. Button events wait in the connection's
 * queue until TakeButtonEvents collects them.
 */
#include "test_window.h"

#include <poll.h>

#include <bit>
#include <chrono>
#include <stdexcept>
#include <string>

namespace tileplayer::testing {
namespace {

// Shifts the mask down to bit 0, which leaves the channel's largest value: 0xF800 gives 31,
// 0xFF0000 gives 255. The mask must not be 0, since the shift would then be as wide as the type.
std::uint32_t ScaleOf(unsigned long mask) {
  return static_cast<std::uint32_t>(mask >> std::countr_zero(mask));
}

// The inverse direction: 31 under mask 0xF800 becomes 31 << 11 = 0xF800. Nothing trims the value,
// so one above ScaleOf(mask) would spill into the neighbouring bits.
std::uint32_t Place(std::uint32_t value, unsigned long mask) {
  return value << std::countr_zero(mask);
}

// Waits for an event of `type` on `window`, failing after a few seconds rather
// than hanging the suite.
void WaitForEvent(Display* display, Window window, int type) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  XEvent event;
  // Takes out only the matching event; others stay queued for later readers.
  while (!XCheckTypedWindowEvent(display, window, type, &event)) {
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the test window never got event " + std::to_string(type));
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 50);
    // Moves what has arrived on the socket into Xlib's queue.
    XPending(display);
  }
}

}  // namespace

TTestWindow::TTestWindow(const TRect& area) : FDisplay(""), FArea(area) {
  Display* display = FDisplay.Handle();
  XSetWindowAttributes attributes{};
  // Keeps a window manager from framing or moving the window, so it covers exactly the asked area.
  attributes.override_redirect = True;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
  FWindow = XCreateWindow(
      display, FDisplay.Root(), area.Left, area.Top, static_cast<unsigned>(area.Right - area.Left),
      static_cast<unsigned>(area.Bottom - area.Top), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWOverrideRedirect | CWEventMask, &attributes);
  FGc = XCreateGC(display, FWindow, 0, nullptr);
  XMapRaised(display, FWindow);
  FDisplay.Sync("showing the test window");
  // Drawing done before the window is exposed could be lost, as the server need not keep the
  // contents of an unseen window.
  WaitForEvent(display, FWindow, Expose);
}

TTestWindow::~TTestWindow() {
  XFreeGC(FDisplay.Handle(), FGc);
  XDestroyWindow(FDisplay.Handle(), FWindow);
  XSync(FDisplay.Handle(), False);
}

TRawColor TTestWindow::FullScale() const {
  const Visual* visual = DefaultVisual(FDisplay.Handle(), FDisplay.ScreenNumber());
  return {ScaleOf(visual->red_mask), ScaleOf(visual->green_mask), ScaleOf(visual->blue_mask)};
}

void TTestWindow::Fill(const TRect& area, TColor color) {
  const TRawColor full = FullScale();
  // Rescales from 0..255 to 0..fullScale and throws rather than round. With a full scale of 63, 85
  // gives 5355 / 255 = 21, but 84 leaves a remainder; with 255 each channel value passes
  // unchanged.
  const auto scale = [](int value, std::uint32_t fullScale) {
    const std::uint32_t raw = static_cast<std::uint32_t>(value) * fullScale;
    if (raw % 255 != 0) throw std::invalid_argument("colour not representable in this visual");
    return raw / 255;
  };
  FillRaw(area, {scale(RedOf(color), full.Red), scale(GreenOf(color), full.Green),
                 scale(BlueOf(color), full.Blue)});
}

void TTestWindow::FillAllocated(const TRect& area, TColor color) {
  Display* display = FDisplay.Handle();
  XColor allocated{};
  // XColor channels have 16 bits; 257 repeats the byte, so 255 becomes 65535 and 0x80 becomes
  // 0x8080.
  allocated.red = static_cast<unsigned short>(RedOf(color) * 257);
  allocated.green = static_cast<unsigned short>(GreenOf(color) * 257);
  allocated.blue = static_cast<unsigned short>(BlueOf(color) * 257);
  if (!XAllocColor(display, DefaultColormap(display, FDisplay.ScreenNumber()), &allocated))
    FDisplay.Fail("XAllocColor");
  XSetForeground(display, FGc, allocated.pixel);
  // Screen to window coordinates: with the window's left edge at 100, an area starting at 130 is
  // drawn from 30.
  XFillRectangle(display, FWindow, FGc, area.Left - FArea.Left, area.Top - FArea.Top,
                 static_cast<unsigned>(area.Right - area.Left),
                 static_cast<unsigned>(area.Bottom - area.Top));
  FDisplay.Sync("drawing the test window");
}

void TTestWindow::FillRaw(const TRect& area, const TRawColor& color) {
  Display* display = FDisplay.Handle();
  const Visual* visual = DefaultVisual(display, FDisplay.ScreenNumber());
  const unsigned long pixel = Place(color.Red, visual->red_mask) |
                              Place(color.Green, visual->green_mask) |
                              Place(color.Blue, visual->blue_mask);
  XSetForeground(display, FGc, pixel);
  XFillRectangle(display, FWindow, FGc, area.Left - FArea.Left, area.Top - FArea.Top,
                 static_cast<unsigned>(area.Right - area.Left),
                 static_cast<unsigned>(area.Bottom - area.Top));
  FDisplay.Sync("drawing the test window");
}

std::vector<TButtonEvent> TTestWindow::TakeButtonEvents() {
  // The round trip brings in the events the server sent before its reply, so a click it has
  // already delivered is not missed.
  FDisplay.Sync("reading the test window's events");
  std::vector<TButtonEvent> events;
  XEvent event;
  while (XCheckWindowEvent(FDisplay.Handle(), FWindow, ButtonPressMask | ButtonReleaseMask, &event))
    events.push_back(
        {event.type, event.xbutton.button, event.xbutton.x_root, event.xbutton.y_root});
  return events;
}

TRect ScreenRect() {
  TXDisplay display("");
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  // Asks the server for the root window's size; the position, border and depth are fetched only
  // because the call requires somewhere to put them.
  if (!XGetGeometry(display.Handle(), display.Root(), &root, &x, &y, &width, &height, &border,
                    &depth))
    display.Fail("XGetGeometry");
  return {0, 0, static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace tileplayer::testing
