#include "tile_game.h"

namespace tilegame {

TTileGame::TTileGame(const TGameSettings& settings)
    : FSettings(settings), FDealer(settings.Seed, settings.Colors) {
  DealBoard(FBoard, FDealer);
}

TClickOutcome TTileGame::Click(std::optional<TTile> tile) {
  using TMove = TClickOutcome::TMove;
  if (IsOver()) return {TMove::Ignored, {}, false};
  FPending.push_back(tile);
  if (FPending.size() < 4) return {TMove::Incomplete, {}, false};

  const TMoveClicks clicks{FPending[0], FPending[1], FPending[2], FPending[3]};
  FPending.clear();
  const std::optional<TTileRect> rect = JudgeMove(FBoard, clicks);
  if (!rect) {
    ++FFailedMoves;
    return {TMove::Failed, {}, false};
  }
  ++FGoodMoves;
  // The last board stays as it was: it is covered by the end screen anyway.
  if (!IsOver()) RefillCorners(FBoard, *rect, FDealer);
  return {TMove::Good, *rect, IsOver()};
}

}  // namespace tilegame
