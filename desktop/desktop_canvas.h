// The whole screen as a canvas: the source of every capture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "board_types.h"
#include "screen_source.h"
#include "x_display.h"

namespace tileplayer {

class TPixelFormat;
class TScreenGrabber;

// How a canvas reads the screen.
enum class TCaptureMethod {
  // MIT-SHM where the server can share memory with this process, XGetImage
  // elsewhere, unless TILEPLAYER_NO_SHM=1 is set.
  Fastest,
  // XGetImage always.
  GetImage,
};

// The screen of an X display, read pixel for pixel.
class TDesktopCanvas final : public TScreenSource {
 public:
  // Opens $DISPLAY. Throws TDesktopError naming the display when it cannot.
  TDesktopCanvas();
  // Opens `DisplayName` ($DISPLAY when empty) and reads it by `Method`. Throws
  // TDesktopError naming the display when it cannot be opened, or when its
  // visual is not a true-colour one.
  explicit TDesktopCanvas(const std::string& DisplayName,
                          TCaptureMethod Method = TCaptureMethod::Fastest);
  ~TDesktopCanvas() override;
  TDesktopCanvas(const TDesktopCanvas&) = delete;
  TDesktopCanvas& operator=(const TDesktopCanvas&) = delete;

  int Width() const override;
  int Height() const override;
  void CopyRect(const TRect& Source, std::uint32_t* Destination, int Stride) override;

  // Returns whether captures travel through memory shared with the server.
  bool UsesSharedMemory() const;

 private:
  struct TSize {
    int Width;
    int Height;
  };
  TSize ScreenSize() const;

  // Declared first so that it is closed last, after everything held on it.
  TXDisplay FDesktopDC;
  std::unique_ptr<TScreenGrabber> FGrabber;
  // The layout of the last image read; the same for every image of a display.
  std::unique_ptr<TPixelFormat> FFormat;
};

}  // namespace tileplayer
