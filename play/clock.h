// The fixed waits of a run, behind an interface so tests need not wait.
#pragma once

#include <chrono>
#include <thread>

namespace tileplayer {

// Something that can block the calling thread for a while.
class TClock {
 public:
  virtual ~TClock() = default;
  // Blocks for `milliseconds`.
  virtual void Sleep(int milliseconds) = 0;
};

// The real clock: the thread sleeps.
class TSystemClock final : public TClock {
 public:
  void Sleep(int milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

}  // namespace tileplayer
