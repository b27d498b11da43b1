// The Windows virtual screen through GDI.
#pragma once

#include <memory>
#include <optional>

#include "gdi_objects.h"
#include "screen_source.h"

namespace tileplayer::win32 {

// Captures with BitBlt from the screen's device context into a DIB section that
// is kept from pass to pass while the capture's size stays. Coordinates are the
// virtual screen's: the primary monitor's top-left is (0, 0), and monitors left
// of or above it lie at negative coordinates.
class TGdiScreen final : public TScreenSource {
 public:
  // Throws TDesktopError when the desktop cannot be read.
  TGdiScreen();
  // The right edge (exclusive) of the virtual screen, Origin().X plus its width,
  // as TScreenSource asks: not the width where monitors lie left of the primary.
  int Width() const override;
  // The bottom edge (exclusive) of the virtual screen, Origin().Y plus its
  // height: not the height where monitors lie above the primary.
  int Height() const override;
  // The virtual screen's top-left: negative where monitors lie left of or
  // above the primary one.
  TPoint Origin() const override;
  void Capture(const TRect& source) override;
  std::uint32_t CapturedPixel(int x, int y) const override;
  void CopyCaptured(std::uint32_t* destination, int stride) const override;

 private:
  // Gives the capture `width` x `height` pixels, all black.
  void PrepareCapture(int width, int height);

  TScreenDC FScreen;
  TMemoryDC FMemory;
  std::unique_ptr<TDibSection> FPixels;
  int FWidth = 0;
  int FHeight = 0;
};

}  // namespace tileplayer::win32
