#include "board_locator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "board_types.h"
#include "hue_value.h"
#include "pixel_picture.h"

namespace tileplayer {

namespace {

static_assert(LargestTile == CellPitch, "only tiles of a full pitch touch their neighbours");
static_assert(LargestTile / 2 <= SampleOffset, "every tile must lie inside its board's square");

constexpr std::uint32_t ColorBits = 0x00FFFFFFu;
constexpr int Cells = GridSize * GridSize;
// A row of ten touching tiles of one colour is one run of this length.
constexpr int WidestMerge = GridSize * CellPitch;
// Every run of at least SmallestTile pixels holds two neighbouring multiples of
// this, so comparing only those pixels passes over noise at a fraction of the cost.
constexpr int Probe = SmallestTile / 2;
static_assert(Probe > 0 && 2 * Probe <= SmallestTile);
// The cells by 0-based column and row, the four corners first, as a wrong
// candidate is most often given away there.
constexpr std::array<std::pair<int, int>, Cells> CellOrder = [] {
  std::array<std::pair<int, int>, Cells> order{};
  const int last = GridSize - 1;
  order[0] = {0, 0};
  order[1] = {last, last};
  order[2] = {last, 0};
  order[3] = {0, last};
  std::size_t next = 4;
  for (int row = 0; row < GridSize; ++row)
    for (int column = 0; column < GridSize; ++column) {
      const bool corner = (column == 0 || column == last) && (row == 0 || row == last);
      if (!corner) order[next++] = {column, row};
    }
  return order;
}();

bool Same(std::uint32_t a, std::uint32_t b) { return ((a ^ b) & ColorBits) == 0; }

// Whether `length` equal pixels in a row or column can span one tile or several
// touching ones.
bool TileSpan(int length) {
  return (length >= SmallestTile && length <= LargestTile) ||
         (length % CellPitch == 0 && length <= WidestMerge);
}

// A maximal run of one colour on a row.
struct TRun {
  int Start = 0;
  int Length = 0;
  std::uint32_t Color = 0;
};

// Runs with the same start, length and colour on consecutive rows: a solid
// rectangle whose rows are each set off left and right.
struct TStack {
  TRun Run;
  int Top = 0;
};

// Appends the runs of `row` whose length can span tiles.
void FindRuns(const std::uint32_t* row, int width, std::vector<TRun>& runs) {
  for (int probe = 0; probe + Probe < width; probe += Probe) {
    if (!Same(row[probe], row[probe + Probe])) continue;
    const std::uint32_t color = row[probe];
    int start = probe;
    while (start > 0 && Same(row[start - 1], color)) --start;
    int end = probe + 1;
    while (end < width && Same(row[end], color)) ++end;
    if (TileSpan(end - start)) runs.push_back({start, end - start, color & ColorBits});
    // A later run that is long enough holds two probes at or after `end`.
    probe = (end + Probe - 1) / Probe * Probe - Probe;
  }
}

std::uint64_t PointKey(int x, int y) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32) |
         static_cast<std::uint32_t>(x);
}

// Adds the centres of the tiles with a hue that `stack`, ending above row
// `bottom`, is made of.
void AddTileCenters(const TStack& stack, int bottom, std::vector<std::uint64_t>& centers) {
  const int width = stack.Run.Length;
  const int height = bottom - stack.Top;
  if (height < SmallestTile || height > WidestMerge) return;
  // Grey squares can be no board's tiles; a screen full of them would otherwise
  // make a crowd of candidates that fail only on their pixels.
  if (HueValue(ColorFromArgb(stack.Run.Color)) == 0) return;
  if (width <= LargestTile && height == width) {
    centers.push_back(
        PointKey(TileCenterOf(stack.Run.Start, width), TileCenterOf(stack.Top, height)));
  } else if (width % CellPitch == 0 && height % CellPitch == 0 && height <= WidestMerge) {
    for (int y = stack.Top + CellPitch / 2; y < bottom; y += CellPitch)
      for (int x = stack.Run.Start + CellPitch / 2; x < stack.Run.Start + width; x += CellPitch)
        centers.push_back(PointKey(x, y));
  }
}

// Returns the centres of every solid square of tile size in `picture`, sorted.
std::vector<std::uint64_t> FindTileCenters(const TPixelView& picture) {
  std::vector<std::uint64_t> centers;
  std::vector<TRun> runs;
  std::vector<TStack> open;
  std::vector<TStack> continued;
  // Stacks still open at the bottom are left out: they touch the picture's edge,
  // and the tiles of a board wholly inside it stop short of that.
  for (int y = 0; y < picture.Height; ++y) {
    runs.clear();
    FindRuns(picture.Pixels + static_cast<std::ptrdiff_t>(y) * picture.Stride, picture.Width, runs);
    // Both lists are in order of their starts, and no two runs of a row share one.
    std::size_t next = 0;
    for (const TRun& run : runs) {
      while (next < open.size() && open[next].Run.Start < run.Start)
        AddTileCenters(open[next++], y, centers);
      if (next < open.size() && open[next].Run.Start == run.Start) {
        const TStack& stack = open[next++];
        if (stack.Run.Length == run.Length && stack.Run.Color == run.Color) {
          continued.push_back(stack);
          continue;
        }
        AddTileCenters(stack, y, centers);
      }
      continued.push_back({run, y});
    }
    while (next < open.size()) AddTileCenters(open[next++], y, centers);
    std::swap(open, continued);
    continued.clear();
  }
  std::sort(centers.begin(), centers.end());
  return centers;
}

// Whether every cell of the board with its corner at (x, y) has a tile centre.
bool AllCellsHaveTiles(const std::vector<std::uint64_t>& centers, int x, int y) {
  return std::all_of(CellOrder.begin(), CellOrder.end(), [&](const std::pair<int, int>& cell) {
    return std::binary_search(
        centers.begin(), centers.end(),
        PointKey(x + CellCenter(cell.first + 1), y + CellCenter(cell.second + 1)));
  });
}

// The number of pixels after `pixel`, `step` apart and at most `most`, that share its colour.
int SameColorAfter(const std::uint32_t* pixel, std::ptrdiff_t step, int most) {
  int count = 0;
  while (count < most && Same(pixel[(count + 1) * step], *pixel)) ++count;
  return count;
}

// The side of the tile centred on `pixel` along one axis, or 0, from the pixels of
// its colour at most `mostBack` before and `mostAhead` after it.
int TileSideThrough(const std::uint32_t* pixel, std::ptrdiff_t step, int mostBack, int mostAhead) {
  const int back = SameColorAfter(pixel, -step, mostBack);
  const int ahead = SameColorAfter(pixel, step, mostAhead);
  const int side = back + ahead + 1;
  if (side >= SmallestTile && side <= LargestTile && back - ahead >= 0 && back - ahead <= 1)
    return side;
  // Touching tiles of one colour: whole tiles on both sides.
  const int half = CellPitch / 2;
  if (back % CellPitch == half && ahead % CellPitch == half) return CellPitch;
  return 0;
}

// Whether the sample points of the board at (x, y), all on centres of squares of
// tile size with a hue, are each the centre of a tile set off from what is around it.
bool IsBoardAt(const TPixelView& picture, int x, int y) {
  // Counting stops one pixel past the board's tiles (or at the picture's edge):
  // a run that gets there belongs to something else, and the count it stops at,
  // 20 + 39k, fits no tile.
  const int tilesEnd = GridSize * CellPitch;
  for (const auto& [column, row] : CellOrder) {
    const int cx = x + CellCenter(column + 1);
    const int cy = y + CellCenter(row + 1);
    const std::uint32_t* pixel =
        picture.Pixels + static_cast<std::ptrdiff_t>(cy) * picture.Stride + cx;
    const int across = TileSideThrough(pixel, 1, std::min(cx - x + 1, cx), x + tilesEnd - cx);
    if (across == 0) return false;
    const int down =
        TileSideThrough(pixel, picture.Stride, std::min(cy - y + 1, cy), y + tilesEnd - cy);
    if (down != across) return false;
  }
  return true;
}

}  // namespace

TBoardLocation LocateBoard(const TPixelView& picture) {
  if (picture.Pixels == nullptr || picture.Width < CaptureSize || picture.Height < CaptureSize ||
      picture.Stride < picture.Width)
    return {};
  const std::vector<std::uint64_t> centers = FindTileCenters(picture);
  TBoardLocation location;
  for (const std::uint64_t center : centers) {
    const int x = static_cast<int>(center & 0xFFFFFFFFu) - SampleOffset;
    const int y = static_cast<int>(center >> 32) - SampleOffset;
    if (x < 0 || y < 0 || x + CaptureSize > picture.Width || y + CaptureSize > picture.Height)
      continue;
    if (!AllCellsHaveTiles(centers, x, y) || !IsBoardAt(picture, x, y)) continue;
    if (location.Status == TLocateStatus::Found) return {TLocateStatus::Ambiguous, 0, 0};
    location = {TLocateStatus::Found, x, y};
  }
  return location;
}

}  // namespace tileplayer
