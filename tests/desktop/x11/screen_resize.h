// Shrinking the test server's screen through RandR, as a user changing the
// resolution would.
#pragma once

#include <memory>

namespace tileplayer::testing {

// The screen of $DISPLAY shrunk to a new size for the life of this object, and
// given back its old size and mode after.
class TScreenShrink {
 public:
  // Returns the shrink, or nullptr when the server refuses to change its size.
  static std::unique_ptr<TScreenShrink> TryShrink(int width, int height);
  ~TScreenShrink();
  TScreenShrink(const TScreenShrink&) = delete;
  TScreenShrink& operator=(const TScreenShrink&) = delete;

 private:
  struct TState;
  explicit TScreenShrink(std::unique_ptr<TState> state);
  std::unique_ptr<TState> FState;
};

}  // namespace tileplayer::testing
