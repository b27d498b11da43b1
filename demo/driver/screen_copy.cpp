/*
 * Fetches the root window with one XGetImage call and rewrites its pixels from the visual's own
 * channel layout to 0xRRGGBB. CopyScreen derives a TChannel per colour from the visual's masks and
 * applies all three to each pixel in row order.
 */
#include "screen_copy.h"

#include <X11/Xutil.h>

#include <memory>

#include "driver_error.h"

namespace tiledemo {

namespace {

// One colour channel of a TrueColor pixel: where it sits and how wide it is.
struct TChannel {
  int Shift = 0;
  int Bits = 0;

  // Counts the zero bits below the mask, then the ones in it: 0xF800 gives Shift 11 and Bits 5. A
  // zero mask must return early, as the first loop would never end on it.
  explicit TChannel(unsigned long mask) {
    if (mask == 0) return;
    while ((mask & 1) == 0) {
      mask >>= 1;
      ++Shift;
    }
    while ((mask & 1) != 0) {
      mask >>= 1;
      ++Bits;
    }
  }

  // Scales the channel's value in `pixel` to 0..255.
  std::uint32_t Eight(unsigned long pixel) const {
    // Without bits `most` would be 0, and the division below would divide by it.
    if (Bits == 0) return 0;
    const unsigned long most = (1UL << Bits) - 1;
    const unsigned long value = (pixel >> Shift) & most;
    // Adding half of `most` rounds to the nearest value: with 5 bits `most` is 31, and 16 becomes
    // (4080 + 15) / 31 = 132.
    return static_cast<std::uint32_t>((value * 255 + most / 2) / most);
  }
};

struct TImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

}  // namespace

TRgbImage CopyScreen(TXConnection& x) {
  Display* display = x.Handle();
  const int screen = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, screen);
  if (visual->c_class != TrueColor && visual->c_class != DirectColor)
    throw TDriverError("the X screen's visual is not TrueColor; the demo cannot save its pictures");
  TRgbImage picture;
  picture.Width = x.ScreenWidth();
  picture.Height = x.ScreenHeight();
  std::unique_ptr<XImage, TImageDestroyer> image(
      XGetImage(display, x.Root(), 0, 0, static_cast<unsigned>(picture.Width),
                static_cast<unsigned>(picture.Height), AllPlanes, ZPixmap));
  if (!image) x.Fail("XGetImage of the whole screen");
  x.Check("XGetImage of the whole screen");

  const TChannel red(visual->red_mask);
  const TChannel green(visual->green_mask);
  const TChannel blue(visual->blue_mask);
  picture.Pixels.resize(static_cast<std::size_t>(picture.Width) *
                        static_cast<std::size_t>(picture.Height));
  std::size_t i = 0;
  for (int row = 0; row < picture.Height; ++row) {
    for (int column = 0; column < picture.Width; ++column) {
      const unsigned long pixel = XGetPixel(image.get(), column, row);
      picture.Pixels[i++] = red.Eight(pixel) << 16 | green.Eight(pixel) << 8 | blue.Eight(pixel);
    }
  }
  return picture;
}

}  // namespace tiledemo
