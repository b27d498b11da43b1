#include "tile_game.h"

namespace tilegame {

TTileGame::TTileGame(const TGameSettings& settings)
    : Settings_(settings), Dealer_(settings.Seed, settings.Colours) {
  DealBoard(Board_, Dealer_);
}

TClickOutcome TTileGame::Click(std::optional<TTile> tile) {
  using TMove = TClickOutcome::TMove;
  if (IsOver()) return {TMove::Ignored, {}, false};
  Pending_.push_back(tile);
  if (Pending_.size() < 4) return {TMove::Incomplete, {}, false};

  const TMoveClicks clicks{Pending_[0], Pending_[1], Pending_[2], Pending_[3]};
  Pending_.clear();
  const std::optional<TTileRect> rect = JudgeMove(Board_, clicks);
  if (!rect) {
    ++FailedMoves_;
    return {TMove::Failed, {}, false};
  }
  ++GoodMoves_;
  // The last board stays as it was: it is covered by the end screen anyway.
  if (!IsOver()) RefillCorners(Board_, *rect, Dealer_);
  return {TMove::Good, *rect, IsOver()};
}

}  // namespace tilegame
