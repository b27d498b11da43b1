// How the corners of a good move change to their new colours when the game
// animates its moves.
#pragma once

#include "palette.h"

namespace tilegame {

// How long an animated tile shows each of its passing colours.
inline constexpr int AnimationStepMs = 40;
// The longest animation the command line takes.
inline constexpr int MaxAnimationMs = 60000;

// Returns how many passing colours an animation of `durationMs` shows.
constexpr int AnimationSteps(int durationMs) {
  return (durationMs + AnimationStepMs - 1) / AnimationStepMs;
}

// Returns the palette colour all four corners show at step `step` (from 0) of
// an animation. Every palette colour comes in turn, each unlike the one before:
// a reader that takes a step for the board sees four corners of one hue that
// the game holds otherwise.
constexpr int AnimationColorIndex(int step) { return (3 * step + 1) % MaxColors; }

}  // namespace tilegame
