// The outputs of a wlroots compositor, read through wlr-screencopy.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board_types.h"
#include "output_mapping.h"

namespace tileplayer {

class TShmBuffer;
class TWaylandConnection;
struct TWaylandOutput;

// The whole output layout as one screen: layout coordinates are those the
// compositor places outputs at (xdg-output's logical ones), and every part of
// the layout that no output shows reads opaque black.
class TWlrootsScreen {
 public:
  // Reads the outputs of `connection`, which must outlive this object. Throws
  // TWlrootsError naming wlr-screencopy when the compositor does not offer it.
  explicit TWlrootsScreen(TWaylandConnection& connection);
  ~TWlrootsScreen();
  TWlrootsScreen(const TWlrootsScreen&) = delete;
  TWlrootsScreen& operator=(const TWlrootsScreen&) = delete;

  // Returns the smallest rectangle holding every output, asked afresh; it may
  // start at negative coordinates.
  TRect Extent();

  // Copies what the outputs show of `area` (right and bottom exclusive) into
  // memory shared with the compositor, reused from grab to grab. Throws
  // TWlrootsError when the compositor fails a copy, sends none within 5 s, or
  // sends one in a format that cannot be read.
  void Grab(const TRect& area);
  // Returns layout pixel (`x`, `y`) of the last Grab as 0xFFRRGGBB: opaque black
  // where no output shows it or outside the grabbed area.
  std::uint32_t PixelAt(int x, int y) const;
  // Grabs `area` and converts all of it into `destination`, row after row,
  // `stride` pixels per row, as PixelAt reads each pixel. Throws TWlrootsError
  // as Grab does, or when `stride` is narrower than `area`.
  void Capture(const TRect& area, std::uint32_t* destination, int stride);
  // Converts all of the last successful Grab's area into `destination` as
  // Capture does, without copying the screen again; writes nothing when there
  // is none. Throws TWlrootsError when `stride` is narrower than that area.
  void CopyGrabbed(std::uint32_t* destination, int stride) const;

  // Returns the wl_shm format of each copy of the last Grab, one per output
  // that showed part of it.
  std::vector<std::uint32_t> LastFormats() const;

 private:
  // One output's part of a grab, and the copy that holds it.
  struct TPiece {
    const TWaylandOutput* Output = nullptr;
    // The layout pixels this piece answers for.
    TRect Area;
    // The layout rectangle the copy shows: Area itself, or the whole output.
    TRect Shown;
    bool WholeOutput = false;
    TBufferMapping Mapping;
    std::uint32_t Format = 0;
    int Stride = 0;
    const TShmBuffer* Buffer = nullptr;
  };

  const std::uint8_t* PixelAddress(const TPiece& piece, int x, int y) const;

  TWaylandConnection& FConnection;
  std::vector<std::unique_ptr<TShmBuffer>> FBuffers;
  std::vector<TPiece> FPieces;
  // The area of the last Grab, empty while none has succeeded.
  TRect FGrabbed;
};

}  // namespace tileplayer
