/*
 * Waits with poll on the output pipes of the followed children, prints each complete line after
 * its child's prefix and then passes it to that child's handler. Since the handlers run inside the
 * wait, what they record is there when the loop next asks its condition.
 */
#include "log_pump.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "driver_error.h"
#include "interruption.h"

namespace tiledemo {

namespace {

constexpr milliseconds LongestQuietWait(100);

}  // namespace

TLogPump::TLogPump(std::ostream& out) : Out_(out) {}

void TLogPump::Follow(TChildProcess& child, std::string prefix, TLineHandler onLine) {
  Sources_.push_back({&child, std::move(prefix), std::move(onLine)});
}

void TLogPump::ReadFrom(TSource& source) {
  std::vector<std::string> lines;
  source.Child->ReadLines(lines);
  for (const std::string& line : lines) {
    Out_ << source.Prefix << line << '\n' << std::flush;
    source.OnLine(line);
  }
}

bool TLogPump::PumpUntil(const std::function<bool()>& done, TTimePoint deadline) {
  for (;;) {
    ThrowIfInterrupted();
    // Asked before the clock, so a condition that comes true just as the deadline passes still
    // counts as met.
    if (done()) return true;
    if (TClock::now() >= deadline) return false;
    std::vector<pollfd> waits;
    // Sources without a pipe are skipped, so waits[i] pairs with owners[i], not with Sources_[i].
    std::vector<TSource*> owners;
    for (TSource& source : Sources_) {
      if (source.Child->OutputFd() < 0) continue;
      waits.push_back({source.Child->OutputFd(), POLLIN, 0});
      owners.push_back(&source);
    }
    const auto wait = std::min(Remaining(deadline), LongestQuietWait);
    const int ready = poll(waits.data(), waits.size(), static_cast<int>(wait.count()));
    // A signal may cut the wait short; the loop then goes round to ThrowIfInterrupted.
    if (ready < 0 && errno != EINTR)
      throw TDriverError(std::string("cannot wait for the programs' output: ") +
                         std::strerror(errno));
    if (ready <= 0) continue;
    for (std::size_t i = 0; i < waits.size(); ++i) {
      if (waits[i].revents != 0) ReadFrom(*owners[i]);
    }
  }
}

void TLogPump::PumpUntil(TTimePoint deadline) {
  PumpUntil([] { return false; }, deadline);
}

void TLogPump::Drain() {
  for (TSource& source : Sources_) ReadFrom(source);
}

void TLogPump::Say(const std::string& line) { Out_ << "demo   | " << line << '\n' << std::flush; }

}  // namespace tiledemo
