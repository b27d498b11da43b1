#include "screen_source.h"

#include <algorithm>
#include <string>

#include "desktop_error.h"

namespace tileplayer {

void TScreenSource::CopyRect(const TRect& source, std::uint32_t* destination, int stride) {
  const std::int64_t width = std::int64_t{source.Right} - source.Left;
  const std::int64_t height = std::int64_t{source.Bottom} - source.Top;
  if (width > 0 && height > 0 && stride < width)
    throw TDesktopError("rows of " + std::to_string(stride) + " pixels cannot hold a capture " +
                        std::to_string(width) + " pixels wide");
  Capture(source);
  CopyCaptured(destination, stride);
}

void TScreenSource::ReadWatched(const TRect& source, const std::vector<TPoint>& watched,
                                std::vector<std::uint32_t>& values) const {
  if (watched.empty()) {
    const int width = std::max(0, source.Right - source.Left);
    const int height = std::max(0, source.Bottom - source.Top);
    values.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (!values.empty()) CopyCaptured(values.data(), width);
    return;
  }
  values.resize(watched.size());
  for (std::size_t i = 0; i < watched.size(); ++i)
    values[i] = CapturedPixel(watched[i].X, watched[i].Y);
}

TSettleOutcome TScreenSource::CaptureSettled(const TRect& source, const TSettleRequest& request,
                                             TClock& clock, const std::function<bool()>& stopped) {
  const std::int64_t start = clock.NowMs();
  if (!request.AfterChange) CaptureFirstLook(source);
  std::vector<std::uint32_t> last;
  std::vector<std::uint32_t> now;
  ReadWatched(source, request.Watched, last);
  BeginWatch(source);
  struct TWatchEnd {
    TScreenSource& Screen;
    ~TWatchEnd() { Screen.EndWatch(); }
  } watchEnd{*this};

  // Stillness counts only from the first change where one is asked for: a
  // game that has not answered yet looks still too.
  bool maySettle = !request.AfterChange;
  bool changed = false;
  std::int64_t stillSince = start;
  // The longest the square held still between two changes seen in this wait:
  // a busy machine lengthens a game's animation steps, and a step held that
  // long once may be held as long again.
  std::int64_t longestStep = 0;
  // Whether the screen was asked for its latest picture in this stillness: a
  // square that waits for a change asks too, since the change may be what
  // the server holds back.
  bool askedForLatest = false;
  for (;;) {
    if (stopped()) return TSettleOutcome::Stopped;
    const std::int64_t time = clock.NowMs();
    const std::int64_t stillEnough =
        std::max<std::int64_t>(SettleMs, StepMargin * longestStep) + ChangeLatencyMs();
    const bool stillLongEnough = time - stillSince >= stillEnough;
    if (stillLongEnough && !askedForLatest) {
      AskForLatest();
      askedForLatest = true;
    }
    if (maySettle && stillLongEnough && LatestSeen()) return TSettleOutcome::Settled;
    const std::int64_t deadline = start + request.DeadlineMs;
    if (time >= deadline) return TSettleOutcome::TimedOut;
    std::int64_t wait = std::min<std::int64_t>(WatchPollMs(), deadline - time);
    if (!stillLongEnough) wait = std::min(wait, stillSince + stillEnough - time);
    clock.Sleep(static_cast<int>(wait));
    if (!RecaptureIfChanged(source)) continue;
    ReadWatched(source, request.Watched, now);
    if (now == last) continue;
    last.swap(now);
    const std::int64_t changedAt = clock.NowMs();
    if (changed) longestStep = std::max(longestStep, changedAt - stillSince);
    changed = true;
    maySettle = true;
    stillSince = changedAt;
    askedForLatest = false;
  }
}

}  // namespace tileplayer
