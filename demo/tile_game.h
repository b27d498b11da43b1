// One game: the board, the clicks of the move under way, the score and its end.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "color_dealer.h"
#include "move_judge.h"
#include "tile_board.h"

namespace tilegame {

// What a game is started with.
struct TGameSettings {
  std::uint32_t Seed = 0;
  int Colors = 5;
  int GoodMovesToEnd = 8;
};

// What one click did to the game.
struct TClickOutcome {
  enum class TMove {
    Incomplete,  // fewer than four clicks so far
    Good,        // the fourth click made a good move; Rect says which
    Failed,      // the fourth click made a failed move
    Ignored,     // the game was already over
  };
  TMove Move = TMove::Incomplete;
  TTileRect Rect;
  // Whether this click ended the game.
  bool GameOver = false;
};

// The state of a game between clicks; deals its first board on construction.
class TTileGame {
 public:
  // Deals the first board from `settings.Seed`.
  explicit TTileGame(const TGameSettings& settings);

  // Returns the board as it is shown now.
  const TTileBoard& Board() const { return FBoard; }
  // Returns how many colours the board is dealt from.
  int Colors() const { return FSettings.Colors; }
  int GoodMoves() const { return FGoodMoves; }
  int FailedMoves() const { return FFailedMoves; }
  bool IsOver() const { return FGoodMoves >= FSettings.GoodMovesToEnd; }

  // Takes one click, on `tile` or on no tile; every fourth click ends a move,
  // and a good move refills its four corners. Changes nothing once over.
  TClickOutcome Click(std::optional<TTile> tile);

 private:
  TGameSettings FSettings;
  TColorDealer FDealer;
  TTileBoard FBoard;
  std::vector<std::optional<TTile>> FPending;
  int FGoodMoves = 0;
  int FFailedMoves = 0;
};

}  // namespace tilegame
