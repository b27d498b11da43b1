#include "board_finder.h"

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

std::string NotPlacedLine(std::optional<TPoint> placed) {
  if (!placed)
    return "The window did not come back to be laid on the board; lay it over the game by hand.";
  return "The window manager kept the picture area at " + std::to_string(placed->X) + ' ' +
         std::to_string(placed->Y) + "; lay it over the game by hand.";
}

TBoardLocation TBoardFinder::Find(TFindHost& host, TScreenSource& screen, TClock& clock) {
  TBoardLocation location;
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
    location = LocateBoardOnScreen(screen, FPixels);
    // Reading and searching the screen takes a while: a window closed
    // meanwhile is neither moved nor shown again.
    if (ClosedByNow(host, clock)) return location;
    // Asked while the window is still away, so that it comes back where it
    // belongs: a window manager that animates its return would otherwise
    // take a move asked meanwhile for a step of its own.
    if (location.Status == TLocateStatus::Found)
      host.RequestPictureAreaAt(TPoint{location.X, location.Y});
  }
  if (location.Status != TLocateStatus::Found) {
    host.Log().AppendLine(NoBoardFoundText);
    if (location.Status == TLocateStatus::Ambiguous) host.Log().AppendLine(SeveralBoardsText);
    return location;
  }
  const TPoint target{location.X, location.Y};
  const std::optional<TPoint> placed = PlacePictureArea(host, clock, target);
  if (!placed && host.CloseRequested()) return location;
  // Logged only now, so that whoever waits for the line may press Go at once.
  host.Log().AppendLine(BoardAtLine(location.X, location.Y));
  if (placed != target) host.Log().AppendLine(NotPlacedLine(placed));
  return location;
}

TBoardLocation LocateBoardOnScreen(TScreenSource& screen, std::vector<std::uint32_t>& pixels) {
  const TPoint origin = screen.Origin();
  const int width = screen.Width() - origin.X;
  const int height = screen.Height() - origin.Y;
  if (width < CaptureSize || height < CaptureSize) return {};
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  screen.CopyRect(TRect{origin.X, origin.Y, origin.X + width, origin.Y + height}, pixels.data(),
                  width);
  TBoardLocation location = LocateBoard(TPixelView{pixels.data(), width, height, width});
  if (location.Status == TLocateStatus::Found) {
    location.X += origin.X;
    location.Y += origin.Y;
  }
  return location;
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

}  // namespace tileplayer
