// The outputs of a KWin session as the screen a run reads.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board_types.h"
#include "kwin_raw_image.h"
#include "kwin_screenshot.h"
#include "output_mapping.h"
#include "screen_source.h"

namespace tileplayer {

class TKwinDesktop;

// The whole output layout as one screen, in layout (logical) pixels, as KWin
// places the outputs and clicks land: the layout's extent may start at negative
// coordinates, and every part of it that no output shows reads black. Each
// capture is taken at the outputs' native resolution and read one device
// pixel per layout pixel, the one at its centre, so that a scaled output's
// pixels are read as drawn, never blended.
class TKwinScreen final : public TScreenSource {
 public:
  // Reads the outputs of `desktop`, and copies one pixel at once, so that a
  // program KWin does not authorise hears so at start-up. Throws TDesktopError
  // as a capture does.
  explicit TKwinScreen(std::shared_ptr<TKwinDesktop> desktop);

  int Width() const override;
  int Height() const override;
  TPoint Origin() const override;
  // Copies `source` through ScreenShot2: the whole extent with one
  // CaptureWorkspace, any other rectangle with one CaptureArea for each output
  // it touches, into pictures reused from capture to capture. Throws
  // TDesktopError naming what KWin refused.
  void Capture(const TRect& source) override;
  std::uint32_t CapturedPixel(int x, int y) const override;
  void CopyCaptured(std::uint32_t* destination, int stride) const override;

  // Returns the Qt image format KWin sent each picture of the last capture in,
  // one per output the capture touched, or one for the whole workspace.
  std::vector<std::uint32_t> LastFormats() const;

 private:
  // The part of a capture one picture answers for.
  struct TPiece {
    // The layout pixels this piece answers for.
    TRect Area;
    // The layout rectangle the picture shows.
    TRect Shown;
    const TRawImage* Image = nullptr;
    // Which of the picture's pixels shows which of Shown's.
    TBufferMapping Mapping;
  };

  TRect Extent() const;
  // Returns the layout pixel (x, y) of `piece` as the screen shows it.
  static std::uint32_t PieceAt(const TPiece& piece, int x, int y);

  std::shared_ptr<TKwinDesktop> FDesktop;
  TKwinScreenshot FScreenshot;
  std::vector<std::unique_ptr<TRawImage>> FImages;
  std::vector<TPiece> FPieces;
  // The last capture's area, empty before the first and after a failed one.
  TRect FCaptured;
};

}  // namespace tileplayer
