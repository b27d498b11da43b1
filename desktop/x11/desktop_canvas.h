// The whole screen as a canvas: the source of every capture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board_types.h"
#include "screen_source.h"
#include "x_display.h"

// Xlib's image type, named here so that this header keeps Xlib's macros out.
struct _XImage;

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
  // Opens `displayName` ($DISPLAY when empty) and reads it by `method`. Throws
  // TDesktopError naming the display when it cannot be opened, or when its
  // visual is not a true-colour one.
  explicit TDesktopCanvas(const std::string& displayName,
                          TCaptureMethod method = TCaptureMethod::Fastest);
  ~TDesktopCanvas() override;
  TDesktopCanvas(const TDesktopCanvas&) = delete;
  TDesktopCanvas& operator=(const TDesktopCanvas&) = delete;

  // TScreenSource. The capture stays in the server's format, in memory shared
  // with the server where it can, until it is read.
  int Width() const override;
  int Height() const override;
  void Capture(const TRect& source) override;
  std::uint32_t CapturedPixel(int x, int y) const override;
  void CopyCaptured(std::uint32_t* destination, int stride) const override;

  bool UsesSharedMemory() const;
  // Returns the depth of the screen's visual: the bits of colour in a pixel,
  // 24 where every channel has 8.
  int Depth() const;

 private:
  struct TSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TSize&) const = default;
  };
  // The part of a requested rectangle that lies on the screen; 64-bit, as the
  // request's edges may lie anywhere in the 32-bit range.
  struct TVisiblePart {
    std::int64_t Left = 0;
    std::int64_t Top = 0;
    std::int64_t Right = 0;
    std::int64_t Bottom = 0;
    bool Empty() const { return Left >= Right || Top >= Bottom; }
  };
  // The last capture: the rectangle asked for, the part of it on the screen,
  // and the grabber's image of that part (nullptr when none of it was read).
  struct TCaptured {
    TRect Source;
    TVisiblePart Visible;
    const _XImage* Image = nullptr;
  };
  // Asks the server for the screen's size.
  TSize ScreenSize() const;
  // Applies the root window's resizes among the events read so far; when
  // `read` is set, reads those already waiting on the connection first.
  void FollowScreenSize(bool read);
  // Reads the part of `source` on the screen, and sets `visible` to it. Returns
  // nullptr when nothing of it is on the screen.
  const _XImage* GrabVisiblePart(const TRect& source, TVisiblePart& visible);
  // Sets FFormat to the layout of `image`.
  void AdoptFormat(const _XImage& image);
  // Returns the first byte of the captured pixel at screen point (`x`, `y`), which
  // must lie in the visible part of the capture.
  const std::uint8_t* CapturedAt(std::int64_t x, std::int64_t y) const;

  // Declared first so that it is closed last, after everything held on it.
  TXDisplay FDesktopDC;
  std::unique_ptr<TScreenGrabber> FGrabber;
  // The layout of the last image read; the same for every image of a display.
  std::unique_ptr<TPixelFormat> FFormat;
  // What the server makes of each grey, for the format to tell greys by.
  std::vector<std::uint32_t> FServerGrays;
  // The screen's size as the root window's resizes announce it, so that a
  // capture needs no round trip of its own to clip.
  TSize FScreen;
  TCaptured FCaptured;
};

}  // namespace tileplayer
