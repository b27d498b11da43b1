/*
 * Composes a capture from one or more KWin screenshots and answers pixel reads from them. Capture
 * splits the requested rectangle into pieces, has each picture filled, and records how its pixels
 * map to layout pixels. CapturedPixel and CopyCaptured then read those pieces without asking KWin
 * again, so they show the last capture, not the present screen.
 */
#include "kwin_screen.h"

#include <algorithm>
#include <string>

#include "desktop_error.h"
#include "kwin_desktop.h"
#include "screen_source.h"

namespace tileplayer {

TKwinScreen::TKwinScreen(std::shared_ptr<TKwinDesktop> desktop)
    : FDesktop(std::move(desktop)), FScreenshot(FDesktop->Bus) {
  const TRect extent = Extent();
  Capture({extent.Left, extent.Top, extent.Left + 1, extent.Top + 1});
}

TRect TKwinScreen::Extent() const {
  // The round trip brings in pending layout changes first, so each call can block and two calls
  // may give different extents.
  FDesktop->Wayland.Roundtrip("asking for the output layout");
  return FDesktop->Wayland.LayoutExtent();
}

int TKwinScreen::Width() const { return Extent().Right; }

int TKwinScreen::Height() const { return Extent().Bottom; }

TPoint TKwinScreen::Origin() const {
  const TRect extent = Extent();
  return {extent.Left, extent.Top};
}

void TKwinScreen::Capture(const TRect& source) {
  // A capture that fails leaves nothing to read but black.
  FCaptured = {};
  FPieces.clear();
  if (IsEmptyRect(source)) return;
  FDesktop->Wayland.DispatchWaiting("reading the output layout");
  const TRect extent = FDesktop->Wayland.LayoutExtent();
  const bool whole = source == extent;
  std::vector<TPiece> pieces;
  if (whole) {
    pieces.push_back({extent, extent, nullptr, {}});
  } else {
    for (const auto& output : FDesktop->Wayland.Outputs()) {
      // Two outputs side by side, 0 to 1920 and 1920 to 3840, split a source from 1900 to 2000
      // into 1900 to 1920 and 1920 to 2000.
      const TRect part = IntersectRects(source, output->Logical());
      if (!IsEmptyRect(part)) pieces.push_back({part, part, nullptr, {}});
    }
  }
  while (FImages.size() < pieces.size()) FImages.push_back(std::make_unique<TRawImage>());
  // FImages holds pointers, so its growth does not move a picture that a piece refers to, and it
  // keeps spare pictures for later captures.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    TRawImage& image = *FImages[i];
    if (whole)
      FScreenshot.CaptureWorkspace(image);
    else
      FScreenshot.CaptureArea(pieces[i].Shown, image);
    TPiece& piece = pieces[i];
    piece.Image = &image;
    // KWin sends what the layout shows, upright, at the outputs' scale.
    piece.Mapping.LogicalWidth = piece.Shown.Right - piece.Shown.Left;
    piece.Mapping.LogicalHeight = piece.Shown.Bottom - piece.Shown.Top;
    // The scale comes from the picture's own size: a piece 100 layout pixels wide that arrives 150
    // columns wide was drawn at 1.5.
    piece.Mapping.BufferWidth = image.Width;
    piece.Mapping.BufferHeight = image.Height;
  }
  // Published only once every picture has arrived; an exception above leaves the capture empty
  // instead of half filled.
  FPieces = std::move(pieces);
  FCaptured = source;
}

std::uint32_t TKwinScreen::PieceAt(const TPiece& piece, int x, int y) {
  const TBufferPixel pixel = piece.Mapping.Map(x - piece.Shown.Left, y - piece.Shown.Top);
  return piece.Image->Pixel(pixel.Column, pixel.Row);
}

std::uint32_t TKwinScreen::CapturedPixel(int x, int y) const {
  // x and y count from the capture's corner: with Left at -1920, x = 100 means layout column
  // -1820. The sum is 64-bit so that it cannot overflow.
  const std::int64_t screenX = std::int64_t{FCaptured.Left} + x;
  const std::int64_t screenY = std::int64_t{FCaptured.Top} + y;
  for (const TPiece& piece : FPieces)
    if (screenX >= piece.Area.Left && screenX < piece.Area.Right && screenY >= piece.Area.Top &&
        screenY < piece.Area.Bottom)
      return PieceAt(piece, static_cast<int>(screenX), static_cast<int>(screenY));
  return BlackPixel;
}

void TKwinScreen::CopyCaptured(std::uint32_t* destination, int stride) const {
  const std::int64_t width =
      std::max(std::int64_t{FCaptured.Right} - FCaptured.Left, std::int64_t{0});
  const std::int64_t height =
      std::max(std::int64_t{FCaptured.Bottom} - FCaptured.Top, std::int64_t{0});
  // Checked before anything is written, since rows longer than the stride would run into each
  // other.
  if (stride < width)
    throw TDesktopError("rows of " + std::to_string(stride) + " pixels cannot hold a capture " +
                        std::to_string(width) + " pixels wide");
  for (std::int64_t y = 0; y < height; ++y)
    std::fill_n(destination + y * stride, width, BlackPixel);
  // Backwards, so that where outputs overlap the first one wins, as in
  // CapturedPixel.
  for (auto it = FPieces.rbegin(); it != FPieces.rend(); ++it) {
    const TPiece& piece = *it;
    for (int y = piece.Area.Top; y < piece.Area.Bottom; ++y) {
      // Shifted back by the capture's left edge so that layout x indexes the row directly: with
      // Left at 100, x = 100 writes column 0.
      std::uint32_t* row =
          destination + (std::int64_t{y} - FCaptured.Top) * stride - FCaptured.Left;
      if (piece.Mapping.RowsAreWhole()) {
        // A picture at scale 1: its pixels are the layout's, one for one.
        const int imageRow = y - piece.Shown.Top;
        for (int x = piece.Area.Left; x < piece.Area.Right; ++x)
          row[x] = piece.Image->Pixel(x - piece.Shown.Left, imageRow);
        continue;
      }
      // A scaled picture needs the mapping for each pixel, as its columns and rows do not match
      // the layout's.
      for (int x = piece.Area.Left; x < piece.Area.Right; ++x) row[x] = PieceAt(piece, x, y);
    }
  }
}

// Empty after a failed or empty capture, because FPieces is.
std::vector<std::uint32_t> TKwinScreen::LastFormats() const {
  std::vector<std::uint32_t> formats;
  for (const TPiece& piece : FPieces) formats.push_back(piece.Image->Format);
  return formats;
}

}  // namespace tileplayer
