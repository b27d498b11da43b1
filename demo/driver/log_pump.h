// Streams what the demo's children write to the demo's own output, as it comes.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "demo_clock.h"

namespace tiledemo {

// Waits on the output pipes of several children at once and hands out each
// line as soon as it is complete, printed after the child's prefix.
class TLogPump {
 public:
  // Receives one line of a child's output, without its newline.
  using TLineHandler = std::function<void(const std::string&)>;

  // Prints to `out`, which must outlive the pump.
  explicit TLogPump(std::ostream& out);

  // Follows `child`'s output from now on: each line is printed after `prefix`,
  // then given to `onLine`. `child` must outlive every later call.
  void Follow(TChildProcess& child, std::string prefix, TLineHandler onLine);
  // Streams lines until `done` holds (asked after each batch of lines, and at
  // least every 100 ms) or `deadline` passes; returns whether `done` held.
  // Throws TDriverError when the demo is interrupted.
  bool PumpUntil(const std::function<bool()>& done, TTimePoint deadline);
  // Streams lines until `deadline` passes.
  void PumpUntil(TTimePoint deadline);
  // Hands out whatever the pipes hold now without waiting: for the last lines
  // of children that have been stopped.
  void Drain();
  // Prints one line of the demo's own, after its own prefix.
  void Say(const std::string& line);

 private:
  struct TSource {
    TChildProcess* Child;
    std::string Prefix;
    TLineHandler OnLine;
  };
  void ReadFrom(TSource& source);

  std::ostream& Out_;
  std::vector<TSource> Sources_;
};

}  // namespace tiledemo
