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
  // Opens `DisplayName` ($DISPLAY when empty) and reads it by `Method`. Throws
  // TDesktopError naming the display when it cannot be opened, or when its
  // visual is not a true-colour one.
  explicit TDesktopCanvas(const std::string& DisplayName,
                          TCaptureMethod Method = TCaptureMethod::Fastest);
  ~TDesktopCanvas() override;
  TDesktopCanvas(const TDesktopCanvas&) = delete;
  TDesktopCanvas& operator=(const TDesktopCanvas&) = delete;

  // TScreenSource. Parts of a rectangle off the screen read opaque black;
  // CopyRect also throws TDesktopError when `Stride` is narrower than `Source`.
  int Width() const override;
  int Height() const override;
  void CopyRect(const TRect& Source, std::uint32_t* Destination, int Stride) override;

  // Returns whether captures travel through memory shared with the server.
  bool UsesSharedMemory() const;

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
  // Asks the server for the screen's size.
  TSize ScreenSize() const;
  // Applies the root window's resizes among the events read so far; when
  // `Read` is set, reads those already waiting on the connection first.
  void FollowScreenSize(bool Read);
  // Reads the part of `Source` on the screen, and sets `Visible` to it. Returns
  // nullptr when nothing of it is on the screen.
  const _XImage* GrabVisiblePart(const TRect& Source, TVisiblePart& Visible);
  // Sets FFormat to the layout of `Image`.
  void AdoptFormat(const _XImage& Image);

  // Declared first so that it is closed last, after everything held on it.
  TXDisplay FDesktopDC;
  std::unique_ptr<TScreenGrabber> FGrabber;
  // The layout of the last image read; the same for every image of a display.
  std::unique_ptr<TPixelFormat> FFormat;
  // What the server makes of each grey, for the format to tell greys by.
  std::vector<std::uint32_t> FServerGreys;
  // The screen's size as the root window's resizes announce it, so that a
  // capture needs no round trip of its own to clip.
  TSize FScreen;
};

}  // namespace tileplayer
