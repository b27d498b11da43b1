// The waits of a run and the time they are measured on, behind an interface
// so tests need not wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace tileplayer {

// Something that can block the calling thread for a while.
class TClock {
 public:
  virtual ~TClock() = default;
  // Blocks for `milliseconds`.
  virtual void Sleep(int milliseconds) = 0;
  // Returns the time in milliseconds from an origin of the clock's own. It
  // never goes back, and a Sleep that runs its course moves it on by at least
  // the time slept.
  virtual std::int64_t NowMs() = 0;
};

// The real clock: the thread sleeps.
class TSystemClock final : public TClock {
 public:
  void Sleep(int milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  std::int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace tileplayer
