#include "board_finder.h"

#include <cmath>

#include "board_square.h"
#include "play_run.h"

namespace tileplayer {

namespace {

// Shows the window again when the find is done with the screen, in any way,
// an error included.
class TComeBackScope {
 public:
  explicit TComeBackScope(TFindHost& host) : FHost(host) {}
  ~TComeBackScope() { FHost.ComeBack(); }
  TComeBackScope(const TComeBackScope&) = delete;
  TComeBackScope& operator=(const TComeBackScope&) = delete;

 private:
  TFindHost& FHost;
};

// Returns whether the user has closed the window by now. The shortest of waits
// handles what the window system has sent meanwhile, so that a close that came
// while the find was busy is seen as one that came while it waited.
bool ClosedByNow(TFindHost& host, TClock& clock) {
  clock.Sleep(1);
  return host.CloseRequested();
}

}  // namespace

std::string BoardAtLine(int x, int y) {
  return "board at " + std::to_string(x) + ' ' + std::to_string(y);
}

std::string ScaledBoardLine(double scale) {
  return "The game is drawn at " + std::to_string(std::lround(scale * 100)) +
         " %, larger than the picture area; the window stays here, and Go plays the board "
         "there.";
}

std::string NotPlacedLine(std::optional<TPoint> placed) {
  if (!placed)
    return "The window did not come back to be laid on the board; lay it over the game by hand.";
  return "The window manager kept the picture area at " + std::to_string(placed->X) + ' ' +
         std::to_string(placed->Y) + "; Go plays the board where it was found.";
}

TPixelPicture TScreenCopy::Square(TPoint corner, double scale) const {
  TPixelPicture square(CaptureSize, CaptureSize);
  CopyBoardSquare({Pixels.data(), Width, Height, Width}, std::int64_t{corner.X} - Origin.X,
                  std::int64_t{corner.Y} - Origin.Y, scale, square.Bits(), CaptureSize);
  return square;
}

TBoardLocation TBoardFinder::Find(TFindHost& host, TScreenSource& screen, TClock& clock) {
  TBoardLocation location;
  TPoint target;
  bool layOver = false;
  {
    TComeBackScope scope(host);
    // The same waits as a run's: the window must be gone from the screen, and
    // what it covered repainted, before the screen is read.
    host.Minimize();
    clock.Sleep(MinimizeWaitMs);
    if (host.CloseRequested()) return {};
    if (host.EnsureOffScreen()) {
      clock.Sleep(MinimizeWaitMs);
      if (host.CloseRequested()) return {};
    }
    // Kept from one find to the next: a screen's worth of pixels is too much
    // to ask for anew each time.
    location = LocateBoardOnScreen(screen, FScreen, host.BoardScales());
    // Reading and searching the screen takes a while: a window closed
    // meanwhile is neither moved nor shown again.
    if (ClosedByNow(host, clock)) return location;
    target = TPoint{location.X, location.Y};
    // Asked while the window is still away, so that it comes back where it
    // belongs: a window manager that animates its return would otherwise
    // take a move asked meanwhile for a step of its own. A window that would
    // leave Go off the screen comes back where it was instead, as does one
    // whose picture area cannot cover a board drawn larger than it.
    layOver = location.Status == TLocateStatus::Found && location.Scale == 1 &&
              host.CanLayPictureAreaAt(target);
    if (layOver) host.RequestPictureAreaAt(target);
  }
  if (location.Status != TLocateStatus::Found) {
    host.Log().AppendLine(NoBoardFoundText);
    if (location.Status == TLocateStatus::Ambiguous) host.Log().AppendLine(SeveralBoardsText);
    return location;
  }
  const std::optional<TPoint> placed =
      layOver ? PlacePictureArea(host, clock, target) : SettledPictureArea(host, clock);
  if (!placed && host.CloseRequested()) return location;
  // Whatever the window's place, the board is set for Go before its line is
  // logged, so that whoever waits for the line may press Go at once.
  const bool onBoard = layOver && placed == target;
  if (!onBoard && placed)
    host.PlayBoardWhereFound(TBoardPlace{target, location.Scale}, *placed,
                             FScreen.Square(target, location.Scale));
  host.Log().AppendLine(BoardAtLine(location.X, location.Y));
  if (onBoard) return location;
  if (layOver || !placed)
    host.Log().AppendLine(NotPlacedLine(placed));
  else if (location.Scale != 1)
    host.Log().AppendLine(ScaledBoardLine(location.Scale));
  else
    host.Log().AppendLine(PlayWhereFoundText);
  return location;
}

namespace {

// Sizes `copy` for the whole of `screen` and returns the rectangle it covers,
// or nothing where the screen is smaller than a board.
std::optional<TRect> PrepareScreenCopy(const TScreenSource& screen, TScreenCopy& copy) {
  const TPoint origin = screen.Origin();
  const int width = screen.Width() - origin.X;
  const int height = screen.Height() - origin.Y;
  if (width < CaptureSize || height < CaptureSize) return std::nullopt;
  copy.Origin = origin;
  copy.Width = width;
  copy.Height = height;
  copy.Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  return TRect{origin.X, origin.Y, origin.X + width, origin.Y + height};
}

// Locates the board on `copy`, in screen points.
TBoardLocation LocateBoardOnCopy(const TScreenCopy& copy, const std::vector<double>& scales) {
  TBoardLocation location =
      LocateBoard(TPixelView{copy.Pixels.data(), copy.Width, copy.Height, copy.Width},
                  TPictureFidelity::Exact, scales);
  if (location.Status == TLocateStatus::Found) {
    location.X += copy.Origin.X;
    location.Y += copy.Origin.Y;
  }
  return location;
}

}  // namespace

TBoardLocation LocateBoardOnScreen(TScreenSource& screen, TScreenCopy& copy,
                                   const std::vector<double>& scales) {
  const std::optional<TRect> whole = PrepareScreenCopy(screen, copy);
  if (!whole) return {};
  screen.CopyRect(*whole, copy.Pixels.data(), copy.Width);
  return LocateBoardOnCopy(copy, scales);
}

TBoardLocation LocateBoardOnSettledScreen(TScreenSource& screen, TScreenCopy& copy, TClock& clock,
                                          int deadlineMs, const std::function<bool()>& stopped,
                                          const std::vector<double>& scales) {
  const std::optional<TRect> whole = PrepareScreenCopy(screen, copy);
  if (!whole) return {};
  // Every pixel counts: a window leaving may cover any part of the board.
  if (screen.CaptureSettled(*whole, {{}, false, deadlineMs}, clock, stopped) ==
      TSettleOutcome::Stopped)
    return {};
  screen.CopyCaptured(copy.Pixels.data(), copy.Width);
  return LocateBoardOnCopy(copy, scales);
}

std::optional<TPoint> TBoardFinder::PlacePictureArea(TFindHost& host, TClock& clock,
                                                     TPoint target) {
  // The window was asked to go to `target` before it came back.
  TPoint request = target;
  std::optional<TPoint> last;
  int restedMs = 0;
  for (int waitedMs = 0; waitedMs <= PlaceTimeoutMs; waitedMs += PlacePollMs) {
    const std::optional<TPoint> placed = host.PictureAreaOrigin();
    // The window may have come back with a close on its heels.
    if (placed == target) return ClosedByNow(host, clock) ? std::nullopt : placed;
    if (placed != last) {
      restedMs = 0;
    } else if (placed) {
      restedMs += PlacePollMs;
      if (restedMs >= PlaceRestMs) {
        // The window manager keeps the window off by as much as the request
        // must make up for: it may count a frame or a border in, or round.
        request = TPoint{request.X + target.X - placed->X, request.Y + target.Y - placed->Y};
        host.RequestPictureAreaAt(request);
        restedMs = 0;
      }
    }
    last = placed;
    clock.Sleep(PlacePollMs);
    if (host.CloseRequested()) return std::nullopt;
  }
  return last;
}

std::optional<TPoint> TBoardFinder::SettledPictureArea(TFindHost& host, TClock& clock) {
  std::optional<TPoint> last;
  int restedMs = 0;
  for (int waitedMs = 0; waitedMs <= PlaceTimeoutMs; waitedMs += PlacePollMs) {
    const std::optional<TPoint> now = host.PictureAreaOrigin();
    if (now && now == last) {
      restedMs += PlacePollMs;
      if (restedMs >= PlaceRestMs) return now;
    } else {
      restedMs = 0;
    }
    last = now;
    clock.Sleep(PlacePollMs);
    if (host.CloseRequested()) return std::nullopt;
  }
  return last;
}

}  // namespace tileplayer
