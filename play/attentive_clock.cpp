/*
 * Cuts a long wait into short slices and lets FAttend end it after each one.
 */
#include "attentive_clock.h"

#include <algorithm>

namespace tileplayer {

void TAttentiveClock::Sleep(int milliseconds) {
  for (int left = milliseconds; left > 0;) {
    // A wait of 50 ms becomes slices of 20, 20 and 10.
    const int slice = std::min(left, AttentionSliceMs);
    FInner.Sleep(slice);
    left -= slice;
    if (!FAttend()) return;
  }
}

}  // namespace tileplayer
