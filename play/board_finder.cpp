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

}  // namespace

std::string BoardAtLine(int X, int Y) {
  return "board at " + std::to_string(X) + ' ' + std::to_string(Y);
}

std::string NotPlacedLine(std::optional<TPoint> Placed) {
  if (!Placed)
    return "The window did not come back to be laid on it; lay it over the game by hand.";
  return "The window manager kept the picture area at " + std::to_string(Placed->X) + ' ' +
         std::to_string(Placed->Y) + "; lay it over the game by hand.";
}

TBoardLocation TBoardFinder::Find(TFindHost& Host, TScreenSource& Screen, TClock& Clock) {
  TBoardLocation location;
  {
    TComeBackScope scope(Host);
    // The same waits as a run's: the window must be gone from the screen, and
    // what it covered repainted, before the screen is read.
    Host.Minimise();
    Clock.Sleep(MinimizeWaitMs);
    if (Host.CloseRequested()) return {};
    if (Host.EnsureOffScreen()) {
      Clock.Sleep(MinimizeWaitMs);
      if (Host.CloseRequested()) return {};
    }
    location = LocateOnScreen(Screen);
    // Asked while the window is still away, so that it comes back where it
    // belongs: a window manager that animates its return would otherwise
    // take a move asked meanwhile for a step of its own.
    if (location.Status == TLocateStatus::Found)
      Host.RequestPictureAreaAt(TPoint{location.X, location.Y});
  }
  if (location.Status != TLocateStatus::Found) {
    Host.Log().AppendLine(NoBoardFoundText);
    if (location.Status == TLocateStatus::Ambiguous) Host.Log().AppendLine(SeveralBoardsText);
    return location;
  }
  const TPoint target{location.X, location.Y};
  const std::optional<TPoint> placed = PlacePictureArea(Host, Clock, target);
  if (!placed && Host.CloseRequested()) return location;
  // Logged only now, so that whoever waits for the line may press Go at once.
  Host.Log().AppendLine(BoardAtLine(location.X, location.Y));
  if (placed != target) Host.Log().AppendLine(NotPlacedLine(placed));
  return location;
}

TBoardLocation TBoardFinder::LocateOnScreen(TScreenSource& Screen) {
  const int width = Screen.Width();
  const int height = Screen.Height();
  if (width < CaptureSize || height < CaptureSize) return {};
  // Kept from one find to the next: a screen's worth of pixels is too much to
  // ask for anew each time.
  FPixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  Screen.CopyRect(TRect{0, 0, width, height}, FPixels.data(), width);
  return LocateBoard(TPixelView{FPixels.data(), width, height, width});
}

std::optional<TPoint> TBoardFinder::PlacePictureArea(TFindHost& Host, TClock& Clock,
                                                     TPoint Target) {
  // The window was asked to go to `Target` before it came back.
  TPoint request = Target;
  std::optional<TPoint> last;
  int restedMs = 0;
  for (int waitedMs = 0; waitedMs <= PlaceTimeoutMs; waitedMs += PlacePollMs) {
    const std::optional<TPoint> placed = Host.PictureAreaOrigin();
    if (placed == Target) return placed;
    if (placed != last) {
      restedMs = 0;
    } else if (placed) {
      restedMs += PlacePollMs;
      if (restedMs >= PlaceRestMs) {
        // The window manager keeps the window off by as much as the request
        // must make up for: it may count a frame or a border in, or round.
        request = TPoint{request.X + Target.X - placed->X, request.Y + Target.Y - placed->Y};
        Host.RequestPictureAreaAt(request);
        restedMs = 0;
      }
    }
    last = placed;
    Clock.Sleep(PlacePollMs);
    if (Host.CloseRequested()) return std::nullopt;
  }
  return last;
}

}  // namespace tileplayer
