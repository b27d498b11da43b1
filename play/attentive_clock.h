// The run's waits on the real window: asleep, yet open to a close.
#pragma once

#include <functional>

#include "clock.h"

namespace tileplayer {

// How long a run may sleep before it looks at the window's events again.
inline constexpr int AttentionSliceMs = 20;

// Waits on another clock in slices of AttentionSliceMs and attends to the
// window between them, so that a close reaches a run while it waits.
class TAttentiveClock final : public TClock {
 public:
  // `attend` handles what has happened meanwhile and returns whether the rest
  // of the wait is still wanted.
  TAttentiveClock(TClock& inner, std::function<bool()> attend)
      : FInner(inner), FAttend(std::move(attend)) {}

  // Blocks for `milliseconds`, or until `attend` answers false after a slice.
  void Sleep(int milliseconds) override;
  std::int64_t NowMs() override { return FInner.NowMs(); }

 private:
  TClock& FInner;
  std::function<bool()> FAttend;
};

}  // namespace tileplayer
