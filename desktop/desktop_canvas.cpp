/*
 * Reads rectangles of an X screen into 32-bit pixels. The constructor settles on a grabber once;
 * each CopyRect then clips the request to the current screen size, grabs the visible part,
 * converts it row by row through a cached pixel format and paints the rest black. Failures of the
 * display surface as TDesktopError.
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
#include "shm_grabber.h"

namespace tileplayer {
namespace {

constexpr std::uint32_t Black = 0xFF000000u;

// Any value other than empty or "0" forbids shared memory, so "no" forbids it too.
bool SharedMemoryForbidden() {
  const char* setting = std::getenv("TILEPLAYER_NO_SHM");
  return setting != nullptr && *setting != '\0' && std::strcmp(setting, "0") != 0;
}

// Xlib keeps masks in unsigned long, which is 64 bits wide on 64-bit Linux; a plain cast would
// silently drop the high bits.
std::uint32_t Mask32(unsigned long mask) {
  if (mask > std::numeric_limits<std::uint32_t>::max())
    throw TDesktopError("unsupported pixel layout: a colour mask wider than 32 bits");
  return static_cast<std::uint32_t>(mask);
}

}  // namespace

TDesktopCanvas::TDesktopCanvas() : TDesktopCanvas(std::string()) {}

TDesktopCanvas::TDesktopCanvas(const std::string& DisplayName, TCaptureMethod Method)
    : FDesktopDC(DisplayName) {
  const Visual* visual = DefaultVisual(FDesktopDC.Handle(), FDesktopDC.ScreenNumber());
  // Only a TrueColor visual has fixed red, green and blue masks, which the conversion in CopyRect
  // relies on.
  if (visual->c_class != TrueColor)
    throw TDesktopError("X display \"" + FDesktopDC.Name() +
                        "\" has no true-colour visual on its root window");
  if (Method == TCaptureMethod::Fastest && !SharedMemoryForbidden())
    FGrabber = TShmGrabber::TryCreate(FDesktopDC, CaptureSize, CaptureSize);
  // Reached with no grabber when GetImage was asked for, when the environment forbids sharing, or
  // when TryCreate gave none; afterwards FGrabber is never null.
  if (FGrabber == nullptr) FGrabber = std::make_unique<TGetImageGrabber>(FDesktopDC);
}

// Out of line: the grabber's and format's types are complete only here.
TDesktopCanvas::~TDesktopCanvas() = default;

bool TDesktopCanvas::UsesSharedMemory() const { return FGrabber->SharesMemory(); }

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

// Stride counts pixels, not bytes. An empty or inverted rectangle writes nothing, and pixels
// between the rectangle's width and Stride are left as they were.
void TDesktopCanvas::CopyRect(const TRect& Source, std::uint32_t* Destination, int Stride) {
  // Widened before subtracting: edges at -2147483648 and 2147483647 are 4294967295 apart, too much
  // for an int.
  const std::int64_t width = std::int64_t{Source.Right} - Source.Left;
  const std::int64_t height = std::int64_t{Source.Bottom} - Source.Top;
  if (width <= 0 || height <= 0) return;
  if (Stride < width)
    throw TDesktopError("rows of " + std::to_string(Stride) + " pixels cannot hold a capture " +
                        std::to_string(width) + " pixels wide");

  // The size is asked afresh each time so that a resized screen is clipped
  // right; should it shrink between the question and the copy, the server
  // refuses the copy and the second round sees the new size.
  const XImage* image = nullptr;
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;
  for (int attempt = 0; attempt < 2 && image == nullptr; ++attempt) {
    const TSize screen = ScreenSize();
    left = std::max<std::int64_t>(Source.Left, 0);
    top = std::max<std::int64_t>(Source.Top, 0);
    right = std::min<std::int64_t>(Source.Right, screen.Width);
    bottom = std::min<std::int64_t>(Source.Bottom, screen.Height);
    if (left >= right || top >= bottom) {
      // Collapsing the visible part marks it as off the screen, so that the null image is not
      // taken for a refused copy below. This also covers a screen that shrank away from the
      // rectangle between the two rounds.
      right = left;
      bottom = top;
      break;
    }
    image = FGrabber->Grab(static_cast<int>(left), static_cast<int>(top),
                           static_cast<int>(right - left), static_cast<int>(bottom - top));
  }
  const bool anyOnScreen = right > left && bottom > top;
  if (anyOnScreen && image == nullptr)
    throw TDesktopError("X display \"" + FDesktopDC.Name() + "\" refused to copy its screen");

  if (anyOnScreen) {
    const int bitsPerPixel = image->bits_per_pixel;
    const TByteOrder order = image->byte_order == MSBFirst ? TByteOrder::MostSignificantFirst
                                                           : TByteOrder::LeastSignificantFirst;
    const std::uint32_t red = Mask32(image->red_mask);
    const std::uint32_t green = Mask32(image->green_mask);
    const std::uint32_t blue = Mask32(image->blue_mask);
    // The format is rebuilt only when the image's layout differs from the cached one, so repeated
    // captures normally reuse it.
    if (FFormat == nullptr || !FFormat->Is(bitsPerPixel, order, red, green, blue))
      FFormat = std::make_unique<TPixelFormat>(bitsPerPixel, order, red, green, blue);
  }

  // Output is first written here, after the size check and the grab, so a refused copy leaves
  // Destination untouched.
  for (std::int64_t row = 0; row < height; ++row) {
    std::uint32_t* out = Destination + row * Stride;
    const std::int64_t y = Source.Top + row;
    if (!anyOnScreen || y < top || y >= bottom) {
      std::fill(out, out + width, Black);
      continue;
    }
    // Offsets within the output row: a source from -5 to 1930 on a screen 1920 wide gives firstOn
    // 5 and pastOn 1925, so 5 pixels on the left and 10 on the right turn black.
    const std::int64_t firstOn = left - Source.Left;
    const std::int64_t pastOn = right - Source.Left;
    std::fill(out, out + firstOn, Black);
    // The image holds only the visible part, so its row 0 is screen row `top`. Rows may be padded,
    // hence bytes_per_line rather than a step worked out from the width.
    const auto* in = reinterpret_cast<const std::uint8_t*>(image->data) +
                     (y - top) * std::int64_t{image->bytes_per_line};
    FFormat->ConvertRow(in, out + firstOn, static_cast<int>(right - left));
    std::fill(out + pastOn, out + width, Black);
  }
}

}  // namespace tileplayer
