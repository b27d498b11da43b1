#include "tile_centers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "board_scale.h"
#include "hue_value.h"
#include "pixel_picture.h"

namespace tileplayer {

namespace {

// Every run of at least SmallestTile pixels holds two neighbouring multiples of
// this, so comparing only those pixels passes over noise at a fraction of the cost.
constexpr int Probe = SmallestTile / 2;
static_assert(Probe > 0 && 2 * Probe <= SmallestTile);
static_assert(2 * LossyEdgeSlack + Probe <= SmallestTile, "a lossy tile still holds two probes");
// A tile's pixels of one colour on a row of a lossy picture: stray ones grey
// out, but no tile in colour comes this near a grey.
constexpr int LossyGraySpread = LossyCenterError / 2;

// How many touching tiles `length` pixels of one colour span, give or take
// `slack` at each end, or 0 when they span no whole number of them.
int TouchingTiles(int length, int slack) {
  const int tiles = (length + CellPitch / 2) / CellPitch;
  if (tiles < 1 || tiles > GridSize || std::abs(length - tiles * CellPitch) > 2 * slack) return 0;
  return tiles;
}

// Whether `length` pixels of one colour in a row or column can span one tile or
// several touching ones, give or take `slack` at each end.
bool TileSpan(int length, int slack, const TTileGeometry& geometry) {
  return (length >= geometry.SmallestSide - 2 * slack &&
          length <= geometry.LargestSide + 2 * slack) ||
         (geometry.Touching && TouchingTiles(length, slack) > 0);
}

// Whether it can as any of `geometries` sizes tiles.
bool TileSpan(int length, int slack, const std::vector<TTileGeometry>& geometries) {
  return std::any_of(geometries.begin(), geometries.end(), [&](const TTileGeometry& geometry) {
    return TileSpan(length, slack, geometry);
  });
}

// Returns the largest minus the smallest channel of a pixel.
int ChannelSpread(std::uint32_t pixel) {
  const int red = static_cast<int>((pixel >> 16) & 0xFFu);
  const int green = static_cast<int>((pixel >> 8) & 0xFFu);
  const int blue = static_cast<int>(pixel & 0xFFu);
  return std::max({red, green, blue}) - std::min({red, green, blue});
}

// Whether a square of the colour `pixel` may be a tile: grey squares can be no
// board's tiles, and a screen full of them would otherwise make a crowd of
// candidates that fail only on their pixels.
template <class TMatch>
bool MayBeTileColor(std::uint32_t pixel) {
  if constexpr (TMatch::Lossy)
    return ChannelSpread(pixel) > LossyGraySpread;
  else
    return HueValue(ColorFromArgb(pixel)) != 0;
}

// A maximal run of one colour on a row.
struct TRun {
  int Start = 0;
  int Length = 0;
  std::uint32_t Color = 0;
};

// Runs with the same start, length and colour on consecutive rows (in a lossy
// picture: within the slack of the first run's, and near its colour): a solid
// rectangle whose rows are each set off left and right.
struct TStack {
  TRun Run;
  int Top = 0;
};

// Appends the runs of `row` whose length can span tiles, in order.
template <class TMatch>
void FindRuns(const std::uint32_t* row, int width, TMatch match,
              const std::vector<TTileGeometry>& geometries, std::vector<TRun>& runs) {
  // The end of the last run looked at: in a lossy picture a run's pixels need
  // not all be near the next run's colour, so runs are kept from overlapping.
  int floor = 0;
  for (int probe = 0; probe + Probe < width; probe += Probe) {
    if (!match(row[probe], row[probe + Probe])) continue;
    const std::uint32_t color = row[probe];
    int start = probe;
    while (start > floor && match(row[start - 1], color)) --start;
    int end = probe + 1;
    while (end < width && match(row[end], color)) ++end;
    if (TileSpan(end - start, EdgeSlack<TMatch>, geometries))
      runs.push_back({start, end - start, color & ColorBits});
    floor = end;
    // A later run that is long enough holds two probes at or after `end`.
    probe = (end + Probe - 1) / Probe * Probe - Probe;
  }
}

// Whether `run`, on the row below `stack`'s last, carries the stack on.
template <class TMatch>
bool Continues(const TStack& stack, const TRun& run, TMatch match) {
  const TRun& first = stack.Run;
  if constexpr (TMatch::Lossy)
    return std::abs(run.Start - first.Start) <= LossyEdgeSlack &&
           std::abs(run.Start + run.Length - first.Start - first.Length) <= LossyEdgeSlack &&
           match(run.Color, first.Color);
  else
    return run.Start == first.Start && run.Length == first.Length && run.Color == first.Color;
}

// Adds the centres of the tiles that `stack`, ending above row `bottom`, is made
// of, if it may be made of tiles.
template <class TMatch>
void AddTileCenters(const TStack& stack, int bottom, const TTileGeometry& geometry,
                    std::vector<std::uint64_t>& centers) {
  const int slack = EdgeSlack<TMatch>;
  const int width = stack.Run.Length;
  const int height = bottom - stack.Top;
  const int tallest = geometry.Touching ? WidestMerge : geometry.LargestSide;
  if (height < geometry.SmallestSide - 2 * slack || height > tallest + 2 * slack) return;
  if (!MayBeTileColor<TMatch>(stack.Run.Color)) return;
  if (width <= geometry.LargestSide + 2 * slack &&
      std::abs(height - width) <= 2 * slack + geometry.Rounding) {
    centers.push_back(
        PointKey(TileCenterOf(stack.Run.Start, width), TileCenterOf(stack.Top, height)));
    return;
  }
  if (!geometry.Touching) return;
  const int across = TouchingTiles(width, slack);
  const int down = TouchingTiles(height, slack);
  for (int row = 0; row < down && across > 0; ++row)
    for (int column = 0; column < across; ++column)
      centers.push_back(PointKey(stack.Run.Start + CellPitch / 2 + column * CellPitch,
                                 stack.Top + CellPitch / 2 + row * CellPitch));
}

// Adds the centres of the tiles that `stack`, ending above row `bottom`, is
// made of, as each of `geometries` sizes tiles, to the list of that geometry.
template <class TMatch>
void AddTileCenters(const TStack& stack, int bottom, const std::vector<TTileGeometry>& geometries,
                    std::vector<std::vector<std::uint64_t>>& centers) {
  for (std::size_t i = 0; i < geometries.size(); ++i)
    AddTileCenters<TMatch>(stack, bottom, geometries[i], centers[i]);
}

// One pass over the picture for every geometry: a run that spans a tile of
// any of them is followed, and each stack, when it ends, is judged by each.
// The runs no geometry but another's would take only end stacks on the rows
// where they would have ended anyway, so each list is what a pass of its own
// would find.
template <class TMatch>
std::vector<std::vector<std::uint64_t>> CentersOfSquares(
    const TPixelView& picture, TMatch match, const std::vector<TTileGeometry>& geometries) {
  const int slack = EdgeSlack<TMatch>;
  std::vector<std::vector<std::uint64_t>> centers(geometries.size());
  std::vector<TRun> runs;
  std::vector<TStack> open;
  std::vector<TStack> continued;
  for (int y = 0; y < picture.Height; ++y) {
    runs.clear();
    FindRuns(picture.Pixels + static_cast<std::ptrdiff_t>(y) * picture.Stride, picture.Width, match,
             geometries, runs);
    // Both lists are in order of their starts, and no two runs of a row lie
    // within the slack of each other.
    std::size_t next = 0;
    for (const TRun& run : runs) {
      while (next < open.size() && open[next].Run.Start < run.Start - slack)
        AddTileCenters<TMatch>(open[next++], y, geometries, centers);
      if (next < open.size() && open[next].Run.Start <= run.Start + slack) {
        const TStack& stack = open[next++];
        if (Continues(stack, run, match)) {
          continued.push_back(stack);
          continue;
        }
        AddTileCenters<TMatch>(stack, y, geometries, centers);
      }
      continued.push_back({run, y});
    }
    while (next < open.size()) AddTileCenters<TMatch>(open[next++], y, geometries, centers);
    std::swap(open, continued);
    continued.clear();
  }
  // A board's bottom row may end at the picture's edge, as its top row may
  // begin there.
  for (const TStack& stack : open)
    AddTileCenters<TMatch>(stack, picture.Height, geometries, centers);
  for (std::vector<std::uint64_t>& list : centers) std::sort(list.begin(), list.end());
  return centers;
}

}  // namespace

TTileGeometry TileGeometryAt(double scale) {
  TTileGeometry geometry;
  for (int cell = 0; cell < GridSize; ++cell)
    geometry.Centers[static_cast<std::size_t>(cell)] = ScaledPixel(CellCenter(cell + 1), scale);
  if (scale == 1) return geometry;
  // A side of w board pixels drawn from any start rounds to the floor or the
  // ceiling of w x scale device pixels.
  geometry.SmallestSide = static_cast<int>(std::floor(SmallestTile * scale));
  geometry.LargestSide = static_cast<int>(std::ceil(LargestTile * scale));
  geometry.Rounding = 1;
  geometry.Touching = false;
  geometry.TilesEnd = static_cast<int>(std::ceil(GridSize * CellPitch * scale));
  return geometry;
}

std::vector<std::vector<std::uint64_t>> FindTileCenters(
    const TPixelView& picture, TExactMatch match, const std::vector<TTileGeometry>& geometries) {
  return CentersOfSquares(picture, match, geometries);
}

std::vector<std::uint64_t> FindTileCenters(const TPixelView& picture, TLossyMatch match,
                                           const TTileGeometry& geometry) {
  return std::move(CentersOfSquares(picture, match, {geometry}).front());
}

}  // namespace tileplayer
