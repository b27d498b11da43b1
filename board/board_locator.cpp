#include "board_locator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "board_scale.h"
#include "board_types.h"
#include "pixel_match.h"
#include "pixel_picture.h"
#include "tile_centers.h"

namespace tileplayer {

namespace {

static_assert(LargestTile == CellPitch, "only tiles of a full pitch touch their neighbours");
static_assert(LargestTile / 2 <= SampleOffset, "every tile must lie inside its board's square");

constexpr int Cells = GridSize * GridSize;
// How many pixels past the last one close to a tile's colour a lossy picture
// may blur the tile's edge over; each is the tile's when it is nearer the tile's
// colour than the colour beyond.
constexpr int LossyTransition = 2;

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

// Whether `centers` holds one within `reach` pixels of (x, y) on each axis.
bool HasCenterNear(const std::vector<std::uint64_t>& centers, int x, int y, int reach) {
  if (reach == 0) return std::binary_search(centers.begin(), centers.end(), PointKey(x, y));
  for (int row = std::max(y - reach, 0); row <= y + reach; ++row) {
    const auto found =
        std::lower_bound(centers.begin(), centers.end(), PointKey(std::max(x - reach, 0), row));
    if (found != centers.end() && *found <= PointKey(x + reach, row)) return true;
  }
  return false;
}

// How many cells of a board in a lossy picture may lack a tile centre before
// the board is looked at more closely: noise on a row may break a tile's stack.
constexpr int LossyCellsWithoutCenter = GridSize;

// Whether enough cells of the board with its corner at (x, y) have a tile
// centre: every one, or in a lossy picture all but LossyCellsWithoutCenter.
// Where the game's rounding may put a centre a pixel off, it may put the first
// one a pixel off the other way.
template <class TMatch>
bool CellsHaveTiles(const std::vector<std::uint64_t>& centers, int x, int y,
                    const TTileGeometry& geometry) {
  int missing = 0;
  for (const auto& [column, row] : CellOrder)
    if (!HasCenterNear(centers, x + geometry.Center(column), y + geometry.Center(row),
                       2 * EdgeSlack<TMatch> + 2 * geometry.Rounding) &&
        ++missing > (TMatch::Lossy ? LossyCellsWithoutCenter : 0))
      return false;
  return true;
}

const std::uint32_t* PixelAt(const TPixelView& picture, int x, int y) {
  return picture.Pixels + static_cast<std::ptrdiff_t>(y) * picture.Stride + x;
}

// The colour of the tile around (x, y): that pixel's, or in a lossy picture the
// median of each channel over the 3 x 3 square around it, within the picture.
template <class TMatch>
std::uint32_t TileColorAt(const TPixelView& picture, int x, int y) {
  if constexpr (!TMatch::Lossy) {
    return *PixelAt(picture, x, y);
  } else {
    std::array<int, 9> channel{};
    std::uint32_t color = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      std::size_t next = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int px = std::clamp(x + dx, 0, picture.Width - 1);
          const int py = std::clamp(y + dy, 0, picture.Height - 1);
          channel[next++] = static_cast<int>((*PixelAt(picture, px, py) >> shift) & 0xFFu);
        }
      std::nth_element(channel.begin(), channel.begin() + 4, channel.end());
      color |= static_cast<std::uint32_t>(channel[4]) << shift;
    }
    return color;
  }
}

// The pixels of one row or column through a sample point, as far as a count
// from that point may go.
struct TLine {
  const std::uint32_t* Pixel = nullptr;  // the point
  std::ptrdiff_t Step = 1;               // from one pixel to the next ahead
  // How far back and ahead one pixel past the board's tiles lies: a count that
  // gets there belongs to something else.
  int PastTilesBack = 0;
  int PastTilesAhead = 0;
  int InPictureBack = 0;  // pixels of the picture back and ahead of the point
  int InPictureAhead = 0;
};

// The number of pixels after `pixel`, `step` apart and at most `most`, that
// belong to a tile of the colour `color`; `inPicture` pixels there are readable.
// In a lossy picture a blurred edge gives the tile the pixels nearer its colour
// than the colour past the blur.
template <class TMatch>
int TileColorAfter(const std::uint32_t* pixel, std::ptrdiff_t step, int most, int inPicture,
                   std::uint32_t color, TMatch match) {
  int count = 0;
  while (count < most && match(pixel[(count + 1) * step], color)) ++count;
  if constexpr (TMatch::Lossy) {
    const int beyond = count + 1 + LossyTransition;
    if (beyond <= inPicture && !match(pixel[beyond * step], color)) {
      const std::uint32_t past = pixel[beyond * step];
      int edge = std::max(count - LossyTransition, 0);
      const int last = std::min(count + LossyTransition, most);
      while (edge < last) {
        const std::uint32_t next = pixel[(edge + 1) * step];
        if (EdgeDistance(next, color) >= EdgeDistance(next, past)) break;
        ++edge;
      }
      count = edge;
    }
  }
  return count;
}

// How the pixels of one colour through a sample point fit a tile centred there.
struct TTileFit {
  int Side = 0;  // 0 when no tile fits
  // False for a tile of a lossy picture one pixel off: one pixel of its edge,
  // blurred with its neighbour's colour, went to the wrong side.
  bool Exact = true;
};

// How a tile of the colour `color` fits the point of `line`.
template <class TMatch>
TTileFit TileThrough(const TLine& line, std::uint32_t color, TMatch match,
                     const TTileGeometry& geometry) {
  const int back =
      TileColorAfter(line.Pixel, -line.Step, std::min(line.PastTilesBack, line.InPictureBack),
                     line.InPictureBack, color, match);
  if (back == line.PastTilesBack) return {};
  const int ahead =
      TileColorAfter(line.Pixel, line.Step, std::min(line.PastTilesAhead, line.InPictureAhead),
                     line.InPictureAhead, color, match);
  if (ahead == line.PastTilesAhead) return {};
  const int side = back + ahead + 1;
  const int lean = back - ahead;
  // The game's rounding may move the tile's edges a pixel either way of the
  // cell's centre.
  const int leanSlack = 2 * geometry.Rounding;
  if (side >= geometry.SmallestSide && side <= geometry.LargestSide && lean >= -leanSlack &&
      lean <= 1 + leanSlack)
    return {side};
  if (!geometry.Touching) return {};
  // Touching tiles of one colour: whole tiles on both sides.
  const int half = CellPitch / 2;
  if (back % CellPitch == half && ahead % CellPitch == half) return {CellPitch};
  if constexpr (TMatch::Lossy) {
    if (side >= SmallestTile - 1 && side <= LargestTile + 1 && lean >= -1 && lean <= 2)
      return {side, false};
    if (std::abs(back % CellPitch - half) <= 1 && std::abs(ahead % CellPitch - half) <= 1)
      return {CellPitch, false};
  }
  return {};
}

// How far, in half pixels, the point of `line` lies from the middle of the
// tile of the colour `color` through it.
template <class TMatch>
int OffMiddle(const TLine& line, std::uint32_t color, TMatch match) {
  const int back =
      TileColorAfter(line.Pixel, -line.Step, std::min(line.PastTilesBack, line.InPictureBack),
                     line.InPictureBack, color, match);
  const int ahead =
      TileColorAfter(line.Pixel, line.Step, std::min(line.PastTilesAhead, line.InPictureAhead),
                     line.InPictureAhead, color, match);
  return std::abs(back - ahead);
}

// How many cells of a board in a lossy picture may have a tile one pixel off.
constexpr int LossyCellsOffByOne = GridSize;

// Whether the sample points of the board at (x, y) are each the centre of a tile
// of a colour with a hue, set off from what is around it. Returns how badly the
// tiles fit, the lower the better: the number of cells whose tiles are one
// pixel off in a lossy picture, at most LossyCellsOffByOne; where the game's
// rounding moves tiles, the pixels by which the sample points lie off their
// tiles' middles, summed; else 0. Nothing when there is no board.
template <class TMatch>
std::optional<int> BoardAt(const TPixelView& picture, int x, int y, TMatch match,
                           const TTileGeometry& geometry) {
  // Counting stops one pixel past the board's tiles (or at the picture's edge):
  // a run that gets there belongs to something else.
  const int tilesEnd = geometry.TilesEnd;
  int offByOne = 0;
  int offMiddle = 0;
  for (const auto& [column, row] : CellOrder) {
    const int cx = x + geometry.Center(column);
    const int cy = y + geometry.Center(row);
    const std::uint32_t color = TileColorAt<TMatch>(picture, cx, cy);
    if (TMatch::Lossy && MayBeColorless(ColorFromArgb(color))) return std::nullopt;
    const std::uint32_t* pixel = PixelAt(picture, cx, cy);
    const TLine acrossLine{pixel, 1, cx - x + 1, x + tilesEnd - cx, cx, picture.Width - 1 - cx};
    const TTileFit across = TileThrough(acrossLine, color, match, geometry);
    if (across.Side == 0) return std::nullopt;
    const TLine downLine{pixel, picture.Stride,         cy - y + 1, y + tilesEnd - cy,
                         cy,    picture.Height - 1 - cy};
    const TTileFit down = TileThrough(downLine, color, match, geometry);
    if (down.Side == 0 ||
        std::abs(down.Side - across.Side) > (TMatch::Lossy ? 1 : 0) + geometry.Rounding)
      return std::nullopt;
    if constexpr (TMatch::Lossy) {
      if ((!across.Exact || !down.Exact || down.Side != across.Side) &&
          ++offByOne > LossyCellsOffByOne)
        return std::nullopt;
    } else if (geometry.Rounding > 0) {
      offMiddle += OffMiddle(acrossLine, color, match) + OffMiddle(downLine, color, match);
    }
  }
  return TMatch::Lossy ? offByOne : offMiddle;
}

// Whether every sample point of the board with its corner at (x, y) lies within
// `reach` pixels of `picture`: the rest of its square may reach past the
// picture's edges, as a board at the screen's edge does.
bool SamplesIn(const TPixelView& picture, int x, int y, const TTileGeometry& geometry,
               int reach = 0) {
  const int first = geometry.Center(0);
  const int last = geometry.Center(GridSize - 1);
  return x + first >= -reach && y + first >= -reach && x + last < picture.Width + reach &&
         y + last < picture.Height + reach;
}

// A board's top-left corner in a picture.
struct TCorner {
  int X = 0;
  int Y = 0;
};

// On one axis of a lossy picture: the centre of the tile that holds the point
// `at`, whose colour reaches `back` pixels before it and `ahead` after it: one
// tile, or a row of touching tiles of one colour.
int TileCenterThrough(int at, int back, int ahead) {
  const int start = at - back;
  const int length = back + ahead + 1;
  if (length <= LargestTile + 2 * LossyEdgeSlack) return TileCenterOf(start, length);
  return start + CellPitch / 2 + (at - start) / CellPitch * CellPitch;
}

// The board corners worth checking for a board whose tile in 0-based `column`
// and `row` lies about at (x, y): exactly there in a picture read exactly, and
// its neighbours where the game's rounding may have moved that tile a pixel;
// in a lossy one, measured from the tile, and then its neighbours.
template <class TMatch>
std::vector<TCorner> CornersToCheck(const TPixelView& picture, int x, int y, int column, int row,
                                    TMatch match, const TTileGeometry& geometry) {
  if constexpr (!TMatch::Lossy) {
    const TCorner at{x - geometry.Center(column), y - geometry.Center(row)};
    std::vector<TCorner> corners{at};
    for (int dy = -geometry.Rounding; dy <= geometry.Rounding; ++dy)
      for (int dx = -geometry.Rounding; dx <= geometry.Rounding; ++dx)
        if (dx != 0 || dy != 0) corners.push_back({at.X + dx, at.Y + dy});
    return corners;
  } else {
    const std::uint32_t color = TileColorAt<TMatch>(picture, x, y);
    const std::uint32_t* pixel = PixelAt(picture, x, y);
    const std::ptrdiff_t stride = picture.Stride;
    const int right = picture.Width - 1 - x;
    const int below = picture.Height - 1 - y;
    const int back = TileColorAfter(pixel, -1, std::min(WidestMerge, x), x, color, match);
    const int ahead = TileColorAfter(pixel, 1, std::min(WidestMerge, right), right, color, match);
    const int up = TileColorAfter(pixel, -stride, std::min(WidestMerge, y), y, color, match);
    const int down =
        TileColorAfter(pixel, stride, std::min(WidestMerge, below), below, color, match);
    const TCorner measured{TileCenterThrough(x, back, ahead) - CellCenter(column + 1),
                           TileCenterThrough(y, up, down) - CellCenter(row + 1)};
    std::vector<TCorner> corners{measured};
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx != 0 || dy != 0) corners.push_back({measured.X + dx, measured.Y + dy});
    return corners;
  }
}

// The cells a found tile centre is taken for, by 0-based column and row: the
// top-left one; in a lossy picture, where that tile may have been missed, any
// corner.
template <class TMatch>
constexpr auto AnchorCells = [] {
  if constexpr (TMatch::Lossy)
    return std::array<std::pair<int, int>, 4>{CellOrder[0], CellOrder[1], CellOrder[2],
                                              CellOrder[3]};
  else
    return std::array<std::pair<int, int>, 1>{CellOrder[0]};
}();

// Looks for boards drawn as `geometry` has them, as `match` tells colours
// apart, among the tile `centers` found for that geometry.
template <class TMatch>
TBoardLocation Locate(const TPixelView& picture, TMatch match, const TTileGeometry& geometry,
                      const std::vector<std::uint64_t>& centers) {
  const int reach = 2 * EdgeSlack<TMatch> + geometry.Rounding;
  TBoardLocation location;
  for (const std::uint64_t center : centers) {
    const int cx = PointKeyX(center);
    const int cy = PointKeyY(center);
    for (const auto& [column, row] : AnchorCells<TMatch>) {
      const int x = cx - geometry.Center(column);
      const int y = cy - geometry.Center(row);
      if (!SamplesIn(picture, x, y, geometry, reach)) continue;
      if (!CellsHaveTiles<TMatch>(centers, x, y, geometry)) continue;
      // Of the corners checked, the one whose tiles fit best: one pixel
      // further, most of them would be a pixel off.
      std::optional<TCorner> best;
      int bestOffByOne = 0;
      for (const TCorner corner : CornersToCheck(picture, cx, cy, column, row, match, geometry)) {
        if (!SamplesIn(picture, corner.X, corner.Y, geometry)) continue;
        const std::optional<int> offByOne = BoardAt(picture, corner.X, corner.Y, match, geometry);
        if (offByOne && (!best || *offByOne < bestOffByOne)) {
          best = corner;
          bestOffByOne = *offByOne;
        }
      }
      if (!best) continue;
      // A lossy picture's board may be reached from more than one centre.
      if (location.Status == TLocateStatus::Found && location.X == best->X && location.Y == best->Y)
        continue;
      if (location.Status == TLocateStatus::Found) return {TLocateStatus::Ambiguous, 0, 0};
      location = {TLocateStatus::Found, best->X, best->Y};
    }
  }
  return location;
}

}  // namespace

std::vector<double> QuarterScales() {
  std::vector<double> scales;
  for (int quarters = 4; quarters <= 12; ++quarters) scales.push_back(quarters / 4.0);
  return scales;
}

TBoardLocation LocateBoard(const TPixelView& picture, TPictureFidelity fidelity,
                           const std::vector<double>& scales) {
  if (picture.Pixels == nullptr || picture.Width < CaptureSize || picture.Height < CaptureSize ||
      picture.Stride < picture.Width)
    return {};
  // Even a lossy picture may show a board exactly, and that reading is the
  // more certain one.
  std::vector<double> searched;
  std::vector<TTileGeometry> geometries;
  for (const double scale : scales) {
    if (!(scale >= SmallestBoardScale && scale <= LargestBoardScale) ||
        std::find(searched.begin(), searched.end(), scale) != searched.end())
      continue;
    searched.push_back(scale);
    geometries.push_back(TileGeometryAt(scale));
  }
  const std::vector<std::vector<std::uint64_t>> centers =
      FindTileCenters(picture, TExactMatch{}, geometries);
  TBoardLocation exact;
  for (std::size_t i = 0; i < searched.size(); ++i) {
    const double scale = searched[i];
    TBoardLocation found = Locate(picture, TExactMatch{}, geometries[i], centers[i]);
    if (found.Status == TLocateStatus::Ambiguous) return found;
    if (found.Status != TLocateStatus::Found) continue;
    // The tiles of one board fit no two scales: a second board.
    if (exact.Status == TLocateStatus::Found) return {TLocateStatus::Ambiguous, 0, 0};
    found.Scale = scale;
    exact = found;
  }
  if (exact.Status != TLocateStatus::None || fidelity == TPictureFidelity::Exact) return exact;
  const TTileGeometry unscaled = TileGeometryAt(1);
  return Locate(picture, TLossyMatch{}, unscaled,
                FindTileCenters(picture, TLossyMatch{}, unscaled));
}

}  // namespace tileplayer
