/*
 * Reads rectangles of an X screen and converts their pixels only when they are asked for. Capture
 * clips the request to the screen, has the grabber copy the visible part and adopts that image's
 * pixel layout. CapturedPixel and CopyCaptured then convert from that one image and give black for
 * whatever lay off the screen. The size used for clipping follows the root window's resize events,
 * which GrabVisiblePart takes in before and after each copy.
 */
#include "desktop_canvas.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "desktop_error.h"
#include "get_image_grabber.h"
#include "pixel_format.h"
#include "screen_source.h"
#include "server_grays.h"
#include "shm_grabber.h"

namespace tileplayer {
namespace {

// Unset, empty and "0" leave shared memory allowed; any other value forbids it, even "no".
bool SharedMemoryForbidden() {
  const char* setting = std::getenv("TILEPLAYER_NO_SHM");
  return setting != nullptr && *setting != '\0' && std::strcmp(setting, "0") != 0;
}

// Xlib keeps masks in an unsigned long, which may have 64 bits. A mask that does not fit is
// refused, as cutting it would lose colour bits.
std::uint32_t Mask32(unsigned long mask) {
  if (mask > std::numeric_limits<std::uint32_t>::max())
    throw TDesktopError("unsupported pixel layout: a colour mask wider than 32 bits");
  return static_cast<std::uint32_t>(mask);
}

}  // namespace

TDesktopCanvas::TDesktopCanvas() : TDesktopCanvas(std::string()) {}

TDesktopCanvas::TDesktopCanvas(const std::string& displayName, TCaptureMethod method)
    : FDesktopDC(displayName) {
  const Visual* visual = DefaultVisual(FDesktopDC.Handle(), FDesktopDC.ScreenNumber());
  if (visual->c_class != TrueColor)
    throw TDesktopError("X display \"" + FDesktopDC.Name() +
                        "\" has no true-colour visual on its root window");
  if (method == TCaptureMethod::Fastest && !SharedMemoryForbidden())
    FGrabber = TShmGrabber::TryCreate(FDesktopDC, CaptureSize, CaptureSize);
  // Covers the method that asks for XGetImage, the environment setting and a TryCreate that gave
  // nothing, so the grabber is never null after this.
  if (FGrabber == nullptr) FGrabber = std::make_unique<TGetImageGrabber>(FDesktopDC);
  FServerGrays = ServerGrays(FDesktopDC);
  // Selected before the size is asked, so that no resize falls between the two.
  XSelectInput(FDesktopDC.Handle(), FDesktopDC.Root(), StructureNotifyMask);
  FDesktopDC.Sync("XSelectInput on the root window");
  FScreen = ScreenSize();
}

// Out of line: the grabber's and format's types are complete only here.
TDesktopCanvas::~TDesktopCanvas() = default;

bool TDesktopCanvas::UsesSharedMemory() const { return FGrabber->SharesMemory(); }

int TDesktopCanvas::Depth() const {
  return DefaultDepth(FDesktopDC.Handle(), FDesktopDC.ScreenNumber());
}

TDesktopCanvas::TSize TDesktopCanvas::ScreenSize() const {
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  if (!XGetGeometry(FDesktopDC.Handle(), FDesktopDC.Root(), &root, &x, &y, &width, &height, &border,
                    &depth))
    FDesktopDC.Fail("XGetGeometry");
  FDesktopDC.ThrowIfFailed("XGetGeometry");
  return {static_cast<int>(width), static_cast<int>(height)};
}

int TDesktopCanvas::Width() const { return ScreenSize().Width; }

int TDesktopCanvas::Height() const { return ScreenSize().Height; }

void TDesktopCanvas::FollowScreenSize(bool read) {
  // QueuedAfterReading also takes in what waits on the connection, while QueuedAlready looks at
  // Xlib's own queue alone. Neither blocks, and XNextEvent runs only when an event is there. Of
  // several resizes the last one stands.
  Display* display = FDesktopDC.Handle();
  // Only the root's structure events are selected, so the queue holds little else.
  while (XEventsQueued(display, read ? QueuedAfterReading : QueuedAlready) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ConfigureNotify && event.xconfigure.window == FDesktopDC.Root())
      FScreen = {event.xconfigure.width, event.xconfigure.height};
  }
  FDesktopDC.ThrowIfFailed("reading the screen's events");
}

const XImage* TDesktopCanvas::GrabVisiblePart(const TRect& source, TVisiblePart& visible) {
  FollowScreenSize(true);
  for (int attempt = 0; attempt < 4; ++attempt) {
    // A request from x = -50 to 100 on a screen 1920 wide becomes 0 to 100. One wholly off the
    // screen comes out with its edges crossed or equal, which Empty reports.
    visible = {std::max<std::int64_t>(source.Left, 0), std::max<std::int64_t>(source.Top, 0),
               std::min<std::int64_t>(source.Right, FScreen.Width),
               std::min<std::int64_t>(source.Bottom, FScreen.Height)};
    if (visible.Empty()) return nullptr;
    // Kept apart because FollowScreenSize may overwrite FScreen after the copy; comparing the two
    // shows whether the clipping still holds.
    const TSize clippedTo = FScreen;
    const XImage* image =
        FGrabber->Grab(static_cast<int>(visible.Left), static_cast<int>(visible.Top),
                       static_cast<int>(visible.Right - visible.Left),
                       static_cast<int>(visible.Bottom - visible.Top));
    // The server sends a resize's event before it answers any later request,
    // so once the image is here, a resize that preceded the copy is known: the
    // copy was then clipped to a stale size and is done again. A refused copy
    // (the screen shrank under it) asks for the size outright.
    FollowScreenSize(false);
    if (image == nullptr)
      FScreen = ScreenSize();
    else if (FScreen == clippedTo)
      return image;
  }
  throw TDesktopError("X display \"" + FDesktopDC.Name() +
                      "\" changed its screen size during every attempt to copy it");
}

void TDesktopCanvas::AdoptFormat(const XImage& image) {
  const int bitsPerPixel = image.bits_per_pixel;
  const TByteOrder order = image.byte_order == MSBFirst ? TByteOrder::MostSignificantFirst
                                                        : TByteOrder::LeastSignificantFirst;
  const std::uint32_t red = Mask32(image.red_mask);
  const std::uint32_t green = Mask32(image.green_mask);
  const std::uint32_t blue = Mask32(image.blue_mask);
  // The converter is kept from capture to capture and built anew only when the layout differs from
  // the one it was made for.
  if (FFormat == nullptr || !FFormat->Is(bitsPerPixel, order, red, green, blue))
    FFormat = std::make_unique<TPixelFormat>(bitsPerPixel, order, red, green, blue, FServerGrays);
}

void TDesktopCanvas::Capture(const TRect& source) {
  // Until the grab succeeds the old image may be gone already: the capture
  // reads black meanwhile.
  FCaptured = {source, {}, nullptr};
  // An empty or inverted rectangle stays recorded with no image, so CopyCaptured writes nothing
  // for it and CapturedPixel gives black.
  if (std::int64_t{source.Right} <= source.Left || std::int64_t{source.Bottom} <= source.Top)
    return;
  TVisiblePart visible;
  const XImage* image = GrabVisiblePart(source, visible);
  if (image == nullptr) return;
  AdoptFormat(*image);
  // Set only after AdoptFormat, which can throw: an image recorded here always has a format to
  // convert it by.
  FCaptured.Visible = visible;
  FCaptured.Image = image;
}

const std::uint8_t* TDesktopCanvas::CapturedAt(std::int64_t x, std::int64_t y) const {
  // Rows are bytes_per_line apart, which may include padding. At 32 bits a pixel and 4096 bytes a
  // line, the point 10 right of and 2 below the visible corner is at 8192 + 40 = 8232.
  const XImage& image = *FCaptured.Image;
  return reinterpret_cast<const std::uint8_t*>(image.data) +
         (y - FCaptured.Visible.Top) * std::int64_t{image.bytes_per_line} +
         (x - FCaptured.Visible.Left) * (image.bits_per_pixel / 8);
}

std::uint32_t TDesktopCanvas::CapturedPixel(int x, int y) const {
  const TRect& source = FCaptured.Source;
  // Added in 64 bits, since a source edge near the end of the int range plus x could overflow an
  // int.
  const std::int64_t screenX = std::int64_t{source.Left} + x;
  const std::int64_t screenY = std::int64_t{source.Top} + y;
  const TVisiblePart& visible = FCaptured.Visible;
  // The source's right and bottom edges need no test of their own, as the visible part never
  // reaches past them.
  if (FCaptured.Image == nullptr || x < 0 || y < 0 || screenX < visible.Left ||
      screenX >= visible.Right || screenY < visible.Top || screenY >= visible.Bottom)
    return BlackPixel;
  std::uint32_t pixel = BlackPixel;
  FFormat->ConvertRow(CapturedAt(screenX, screenY), &pixel, 1);
  return pixel;
}

void TDesktopCanvas::CopyCaptured(std::uint32_t* destination, int stride) const {
  const TRect& source = FCaptured.Source;
  const std::int64_t width = std::int64_t{source.Right} - source.Left;
  const std::int64_t height = std::int64_t{source.Bottom} - source.Top;
  if (width <= 0 || height <= 0) return;
  if (stride < width)
    throw TDesktopError("rows of " + std::to_string(stride) + " pixels cannot hold a capture " +
                        std::to_string(width) + " pixels wide");

  const TVisiblePart& visible = FCaptured.Visible;
  for (std::int64_t row = 0; row < height; ++row) {
    std::uint32_t* out = destination + row * stride;
    const std::int64_t y = source.Top + row;
    // The null test comes first and keeps CapturedAt, which dereferences the image, from running
    // without one.
    if (FCaptured.Image == nullptr || y < visible.Top || y >= visible.Bottom) {
      std::fill(out, out + width, BlackPixel);
      continue;
    }
    // Columns counted from the row's start: a source from 1900 to 2000 on a screen 1920 wide gives
    // 0 and 20, so 20 pixels are converted and the other 80 filled with black.
    const std::int64_t firstOn = visible.Left - source.Left;
    const std::int64_t pastOn = visible.Right - source.Left;
    std::fill(out, out + firstOn, BlackPixel);
    FFormat->ConvertRow(CapturedAt(visible.Left, y), out + firstOn,
                        static_cast<int>(pastOn - firstOn));
    std::fill(out + pastOn, out + width, BlackPixel);
  }
}

}  // namespace tileplayer
