/*
 * Cuts a wait into slices of at most AttentionSliceMs, ending early once Attend_ returns false.
 */
#include "attentive_clock.h"

#include <algorithm>

namespace tileplayer {

void TAttentiveClock::Sleep(int milliseconds) {
  for (int left = milliseconds; left > 0;) {
    const int slice = std::min(left, AttentionSliceMs);
    Inner_.Sleep(slice);
    left -= slice;
    if (!Attend_()) return;
  }
}

}  // namespace tileplayer
