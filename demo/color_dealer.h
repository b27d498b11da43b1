// Draws tile colours from a seeded generator, so that one seed gives one game.
#pragma once

#include <cstdint>
#include <random>

#include "tile_board.h"

namespace tilegame {

// A stream of colour indexes from 0 to `colors` - 1, fixed by its seed.
class TColorDealer {
 public:
  // Starts the stream of `seed` over `colors` colours.
  TColorDealer(std::uint32_t seed, int colors);
  int Next();

 private:
  std::mt19937 FEngine;
  int FColors;
};

// Gives every tile of `board` a drawn colour, dealing again until the board
// holds a near-square rectangle of one colour.
void DealBoard(TTileBoard& board, TColorDealer& dealer);

// Gives the four corners of `rect` drawn colours until the board holds a
// near-square rectangle of one colour again; when the corners alone do not get
// there in a fair number of draws, deals the whole board anew.
void RefillCorners(TTileBoard& board, const TTileRect& rect, TColorDealer& dealer);

}  // namespace tilegame
