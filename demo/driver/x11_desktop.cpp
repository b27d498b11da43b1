#include "x11_desktop.h"

#include <algorithm>
#include <variant>

#include "driver_error.h"
#include "form_layout.h"
#include "go_button.h"
#include "run_constants.h"

namespace tiledemo {

namespace {

// Enough for a title bar and a frame's edges.
constexpr int Margin = 40;

// Where the picture area lies inside the player's window.
constexpr TPoint ImageOffset{tileplayer::Image1Layout.Left, tileplayer::Image1Layout.Top};

// Returns where the board's top-left goes on a screen of `size`: centred so
// that the player's window fits around it with room for the title bars above,
// or, when the player finds the board itself, towards the bottom-right
// corner, yet far enough from the right edge that the window laid over it
// keeps Go on the screen: there the player lays it, where a board nearer the
// edge is played where it was found. Throws TDriverError when the screen is
// too small.
TPoint BoardSpot(TPoint size, bool find) {
  const int playerWidth = tileplayer::Form1Layout.Width;
  const int playerHeight = tileplayer::Form1Layout.Height;
  if (size.X < playerWidth + 2 * Margin || size.Y < playerHeight + 2 * Margin)
    throw TDriverError("the screen is " + std::to_string(size.X) + " x " + std::to_string(size.Y) +
                       "; the demo needs at least " + std::to_string(playerWidth + 2 * Margin) +
                       " x " + std::to_string(playerHeight + 2 * Margin));
  if (find)
    return {size.X - playerWidth - Margin + ImageOffset.X,
            size.Y - tileplayer::CaptureSize - Margin};
  return {(size.X - playerWidth) / 2, std::max(Margin, (size.Y - playerHeight) / 2)};
}

}  // namespace

std::unique_ptr<TDemoDesktop> MakeX11Desktop(TDemoStage& stage) {
  return std::make_unique<TX11Desktop>(stage);
}

TClientLaunch TX11Desktop::Launch(const std::string& name, const QStringList& arguments) const {
  return SiblingLaunch(name, arguments);
}

pid_t TX11Desktop::WindowOwner() const { return static_cast<pid_t>(FStage.Player().Pid()); }

void TX11Desktop::PlaceGame() {
  const TPoint spot = BoardSpot(ScreenSize(), FStage.Options().Find);
  TChild& game = FStage.StartGame(Launch("tilegame", FStage.GameArguments(spot)));
  FStage.AwaitShown(game, "showing its board", "tilegame did not report its board",
                    [this] { return FStage.Record().BoardAt().has_value(); });
  const auto at = FStage.Record().BoardAt();
  FBoard = {at->X, at->Y};
  if (FBoard != spot)
    FStage.Say("the board landed at " + PointText(FBoard) + ", not " + PointText(spot));
}

void TX11Desktop::StartPlayer() {
  if (FStage.Options().Find) {
    LetPlayerFindBoard();
  } else {
    LayPlayerOnBoard();
  }
}

TPoint TX11Desktop::FindGo() { return GoButtonCenter(FHands->ClientOrigin(FPlayerWindow)); }

unsigned long TX11Desktop::WaitForPlayerWindow() {
  std::optional<unsigned long> found;
  FStage.AwaitShown(
      FStage.Player(), "showing its window",
      "tileplayer's window \"" + std::string(tileplayer::Form1Caption) + "\" did not show", [&] {
        found = FHands->FindShownWindow(tileplayer::Form1Caption, WindowOwner());
        return found.has_value();
      });
  return *found;
}

void TX11Desktop::LayPlayerOnBoard() {
  FStage.StartPlayer(Launch("tileplayer", {}));
  FPlayerWindow = WaitForPlayerWindow();
  const TPoint target{FBoard.X - ImageOffset.X, FBoard.Y - ImageOffset.Y};
  // The window manager may still be placing the new window.
  const TPoint first = FHands->WaitUntilSettled(FPlayerWindow, target);
  FStage.Say("the player's window 0x" + QString::number(FPlayerWindow, 16).toStdString() +
             " has its picture area at " + PointText(Plus(first, ImageOffset)) +
             "; laying it over the board at " + PointText(FBoard) +
             (FHands->HasWindowManager() ? " by dragging its title bar"
                                         : " (no window manager: moving it)"));
  const int tries = FHands->LayClientOriginOn(FPlayerWindow, target);
  FStage.Say("the picture area lies on the board after " + std::to_string(tries) +
             (tries == 1 ? " try" : " tries"));
}

void TX11Desktop::LetPlayerFindBoard() {
  TChild& player = FStage.StartPlayer(Launch("tileplayer", {"--find-board"}));
  FStage.AwaitShown(player, "it found the board", "tileplayer did not say where the board is",
                    [this] { return FStage.FindLine().has_value(); });
  const std::string& line = *FStage.FindLine();
  if (line == tileplayer::NoBoardFoundText)
    throw TDriverError("the player found no board; the game shows it at " + PointText(FBoard));
  const auto event = ParseGameLine(line);
  const auto* at = event ? std::get_if<TBoardAt>(&*event) : nullptr;
  if (at == nullptr || TPoint{at->X, at->Y} != FBoard)
    throw TDriverError("the player said \"" + line + "\"; the game shows its board at " +
                       PointText(FBoard));
  // The player's word alone does not put its markers on the tiles: its window
  // must be back, and lie there.
  FPlayerWindow = WaitForPlayerWindow();
  const TPoint target{FBoard.X - ImageOffset.X, FBoard.Y - ImageOffset.Y};
  const TPoint origin = FHands->WaitUntilSettled(FPlayerWindow, target);
  if (origin != target)
    throw TDriverError("the player found the board at " + PointText(FBoard) +
                       ", but its picture area lies at " + PointText(Plus(origin, ImageOffset)));
  FStage.Say("the player found the board at " + PointText(FBoard) + " and lies on it");
}

}  // namespace tiledemo
