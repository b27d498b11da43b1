/*
 * Copies a rectangle of the output layout out of a wlroots compositor and converts its pixels when
 * they are read. Grab cuts the rectangle into one piece per output that overlaps it, has the
 * compositor fill one shared memory buffer per piece, and keeps with each piece the mapping from
 * layout pixels to buffer pixels. PixelAt and CopyGrabbed then read those buffers through the
 * pieces, so both answer for the last Grab alone. Capture is a Grab followed by CopyGrabbed.
 */
#include "wlroots_screen.h"

#include <wayland-client.h>

#include <algorithm>
#include <string>

#include "screen_source.h"
#include "screencopy_frame.h"
#include "shm_buffer.h"
#include "shm_formats.h"
#include "wayland_connection.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlroots_error.h"

namespace tileplayer {
namespace {

// Long enough for any output's frame clock, short enough not to hang a run on
// an output that stopped drawing.
constexpr int CopyTimeoutMs = 5000;

}  // namespace

TWlrootsScreen::TWlrootsScreen(TWaylandConnection& connection) : FConnection(connection) {
  if (FConnection.ScreencopyManager() == nullptr)
    FConnection.ThrowMissing("zwlr_screencopy_manager_v1", "wlr-screencopy-unstable-v1",
                             "read the screen",
                             "sway, Hyprland, river, labwc, Wayfire and other wlroots-based "
                             "compositors");
  if (FConnection.Shm() == nullptr)
    FConnection.ThrowMissing("wl_shm", "the core protocol's shared memory", "read the screen",
                             "all compositors");
}

TWlrootsScreen::~TWlrootsScreen() = default;

TRect TWlrootsScreen::Extent() {
  FConnection.Roundtrip("asking for the output layout");
  return FConnection.LayoutExtent();
}

void TWlrootsScreen::Grab(const TRect& area) {
  // A grab that fails leaves nothing to read but black.
  FPieces.clear();
  // While this is empty CopyGrabbed writes nothing, so it is filled in again only as Grab's last
  // step, after everything that can throw.
  FGrabbed = {};
  FConnection.DispatchWaiting("reading the output layout");
  for (const auto& output : FConnection.Outputs()) {
    const TRect logical = output->Logical();
    const TRect part = IntersectRects(area, logical);
    if (IsEmptyRect(part)) continue;
    TPiece piece;
    piece.Output = output.get();
    piece.Area = part;
    piece.WholeOutput =
        !CanCopyRegion(output->Transform, output->Scale, logical.Right - logical.Left,
                       logical.Bottom - logical.Top, output->ModeWidth, output->ModeHeight);
    // PixelAddress counts from this corner. For an area from x = 100 on an output starting at 0, a
    // region copy has layout x = 100 at its own x = 0, a whole copy at its x = 100.
    piece.Shown = piece.WholeOutput ? logical : part;
    FPieces.push_back(piece);
  }
  // Buffer i serves piece i, and the list only grows. Pieces point at the buffers themselves,
  // which stay where they are when the list of owners is reallocated.
  while (FBuffers.size() < FPieces.size())
    FBuffers.push_back(std::make_unique<TShmBuffer>(FConnection.Shm()));

  // Every copy is asked for at once, so that outputs with their own frame
  // clocks are waited for together.
  std::vector<TScreencopyFrame> frames(FPieces.size());
  // Destroys the frame objects on every way out, the throws below included. It is declared after
  // the frames, so it runs while they still exist.
  struct TFramesGuard {
    std::vector<TScreencopyFrame>& Frames;
    ~TFramesGuard() {
      for (TScreencopyFrame& frame : Frames)
        if (frame.Handle != nullptr) zwlr_screencopy_frame_v1_destroy(frame.Handle);
    }
  } guard{frames};
  for (std::size_t i = 0; i < FPieces.size(); ++i) {
    const TPiece& piece = FPieces[i];
    TScreencopyFrame& frame = frames[i];
    frame.Buffer = FBuffers[i].get();
    frame.Version = FConnection.ScreencopyVersion();
    // The copy asks for no cursor (the 0), as X11 leaves it out of a screen read;
    // wlroots draws a software cursor into the frame all the same, which is why
    // TWlrootsMouse moves the pointer off the cells.
    if (piece.WholeOutput) {
      frame.Handle = zwlr_screencopy_manager_v1_capture_output(FConnection.ScreencopyManager(), 0,
                                                               piece.Output->Output);
    } else {
      // The protocol takes a region relative to its output: on an output starting at x = 1920, a
      // part from x = 2000 is asked for at 80.
      const TRect logical = piece.Output->Logical();
      frame.Handle = zwlr_screencopy_manager_v1_capture_output_region(
          FConnection.ScreencopyManager(), 0, piece.Output->Output, piece.Area.Left - logical.Left,
          piece.Area.Top - logical.Top, piece.Area.Right - piece.Area.Left,
          piece.Area.Bottom - piece.Area.Top);
    }
    frame.Listen();
  }
  // The wait's result goes unused, because the loop below looks at each frame and can name the
  // output that sent nothing.
  FConnection.DispatchUntil(
      [&frames] {
        return std::all_of(frames.begin(), frames.end(),
                           [](const TScreencopyFrame& frame) { return frame.Finished(); });
      },
      CopyTimeoutMs, "a screen copy");
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i].Finished())
      throw TWlrootsError("the Wayland compositor sent no copy of output " +
                          FPieces[i].Output->Label() + " within " +
                          std::to_string(CopyTimeoutMs / 1000) + " s");
    if (!frames[i].Error.empty()) throw TWlrootsError(frames[i].Error);
  }

  // A copy fails when its output went away meanwhile: that part of the layout
  // is then off every output and reads black.
  if (std::any_of(frames.begin(), frames.end(),
                  [](const TScreencopyFrame& frame) { return frame.Failed; }))
    FConnection.Roundtrip("asking which outputs remain");
  std::vector<TPiece> copied;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    TPiece piece = FPieces[i];
    const TScreencopyFrame& frame = frames[i];
    if (frame.Failed) {
      // HasOutput is asked before the label is read, as the round trip above may have removed the
      // output. A piece whose output is gone is dropped.
      if (FConnection.HasOutput(piece.Output))
        throw TWlrootsError("the Wayland compositor failed to copy output " +
                            piece.Output->Label());
      continue;
    }
    piece.Mapping.LogicalWidth = piece.Shown.Right - piece.Shown.Left;
    piece.Mapping.LogicalHeight = piece.Shown.Bottom - piece.Shown.Top;
    piece.Mapping.BufferWidth = frame.Width;
    piece.Mapping.BufferHeight = frame.Height;
    // A region copy is mapped with 0, the normal transform, since CanCopyRegion has already
    // accepted its output; a whole copy needs the output's own.
    piece.Mapping.Transform = piece.WholeOutput ? piece.Output->Transform : 0;
    piece.Mapping.YInvert = frame.YInvert;
    piece.Format = frame.Format;
    piece.Stride = frame.Stride;
    piece.Buffer = frame.Buffer;
    copied.push_back(piece);
  }
  // Pieces and buffers no longer match by index from here: if the second of three pieces was
  // dropped, the second one left reads the third buffer. Each piece therefore carries its own
  // Buffer pointer.
  FPieces = std::move(copied);
  FGrabbed = area;
}

// The point must lie in the piece's Area. Mapping turns its offset within Shown into a buffer row
// and column, at 4 bytes a pixel: with a stride of 7680, row 2 and column 3 start at byte 15360 +
// 12 = 15372.
const std::uint8_t* TWlrootsScreen::PixelAddress(const TPiece& piece, int x, int y) const {
  const TBufferPixel pixel = piece.Mapping.Map(x - piece.Shown.Left, y - piece.Shown.Top);
  return piece.Buffer->Data() + static_cast<std::size_t>(pixel.Row) * piece.Stride +
         static_cast<std::size_t>(pixel.Column) * 4;
}

std::uint32_t TWlrootsScreen::PixelAt(int x, int y) const {
  for (const TPiece& piece : FPieces) {
    if (x < piece.Area.Left || x >= piece.Area.Right || y < piece.Area.Top ||
        y >= piece.Area.Bottom)
      continue;
    return ConvertShmPixel(piece.Format, PixelAddress(piece, x, y));
  }
  return BlackPixel;
}

void TWlrootsScreen::Capture(const TRect& area, std::uint32_t* destination, int stride) {
  // Returns before Grab, so an empty area leaves the previous grab readable. The stride check
  // below does the same for a row that is too narrow.
  if (IsEmptyRect(area)) return;
  const std::int64_t width = std::int64_t{area.Right} - area.Left;
  if (stride < width)
    throw TWlrootsError("a capture row of " + std::to_string(stride) +
                        " pixels cannot hold a rectangle " + std::to_string(width) + " wide");
  Grab(area);
  CopyGrabbed(destination, stride);
}

void TWlrootsScreen::CopyGrabbed(std::uint32_t* destination, int stride) const {
  const TRect& area = FGrabbed;
  if (IsEmptyRect(area)) return;
  const std::int64_t width = std::int64_t{area.Right} - area.Left;
  if (stride < width)
    throw TWlrootsError("a capture row of " + std::to_string(stride) +
                        " pixels cannot hold a rectangle " + std::to_string(width) + " wide");
  const std::int64_t height = std::int64_t{area.Bottom} - area.Top;
  for (std::int64_t y = 0; y < height; ++y)
    std::fill_n(destination + y * stride, width, BlackPixel);
  // Backwards, so that where outputs overlap the first one wins, as in PixelAt.
  for (auto it = FPieces.rbegin(); it != FPieces.rend(); ++it) {
    const TPiece& piece = *it;
    const int pieceWidth = piece.Area.Right - piece.Area.Left;
    for (int y = piece.Area.Top; y < piece.Area.Bottom; ++y) {
      // Points at the piece's first pixel in the destination row: with the area starting at (100,
      // 10), a piece starting at x = 150 and a stride of 400, layout row 12 starts at 2 * 400 + 50
      // = 850.
      std::uint32_t* row = destination + (std::int64_t{y} - area.Top) * stride +
                           (std::int64_t{piece.Area.Left} - area.Left);
      // Where a layout row lies in the buffer as one unbroken run, one lookup finds its start and
      // the run is converted in one go. Otherwise each pixel is mapped by itself.
      if (piece.Mapping.RowsAreWhole()) {
        const std::uint8_t* source =
            piece.Buffer->Data() +
            static_cast<std::size_t>(piece.Mapping.RowOf(y - piece.Shown.Top)) * piece.Stride +
            static_cast<std::size_t>(piece.Area.Left - piece.Shown.Left) * 4;
        ConvertShmRow(piece.Format, source, row, pieceWidth);
        continue;
      }
      for (int x = piece.Area.Left; x < piece.Area.Right; ++x)
        row[x - piece.Area.Left] = ConvertShmPixel(piece.Format, PixelAddress(piece, x, y));
    }
  }
}

std::vector<std::uint32_t> TWlrootsScreen::LastFormats() const {
  std::vector<std::uint32_t> formats;
  for (const TPiece& piece : FPieces) formats.push_back(piece.Format);
  return formats;
}

}  // namespace tileplayer
