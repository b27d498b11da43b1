// Where the play run reads the screen from.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "board_types.h"
#include "clock.h"
#include "mouse.h"
#include "run_constants.h"

namespace tileplayer {

// The pixel a capture reads where it has nothing to show: off every screen,
// outside the capture, and before the first.
inline constexpr std::uint32_t BlackPixel = 0xFF000000u;

// How long a settled capture sleeps between two looks at the square, unless
// its screen says otherwise.
inline constexpr int SettlePollMs = 10;
// How many times the longest step a settled capture has seen the square hold
// between two changes it must stay still, where that is more than SettleMs.
inline constexpr int StepMargin = 2;

// What a settled capture waits for.
struct TSettleRequest {
  // The pixels whose change counts, counted from the square's top-left; every
  // pixel of the square when empty.
  std::vector<TPoint> Watched;
  // Whether the watched pixels must first differ from the last capture, which
  // must then be of the same square, before they can settle.
  bool AfterChange = false;
  // The longest the wait may take, from its call, in milliseconds.
  int DeadlineMs = 0;
};

// How a settled capture ended.
enum class TSettleOutcome {
  // The watched pixels stayed unchanged for SettleMs, after a change where
  // one was asked for.
  Settled,
  // The deadline came first.
  TimedOut,
  // The caller's stop test answered true.
  Stopped,
};

// A readable screen. A capture is read into the screen's own buffer and
// converted to 0xFFRRGGBB words only as far as it is read, so that a pass that
// reads 100 pixels of it pays for 100 pixels.
class TScreenSource {
 public:
  virtual ~TScreenSource() = default;
  // Returns the screen's right edge (exclusive) in pixels, asked afresh on
  // every call: its width where it starts at 0.
  virtual int Width() const = 0;
  // Returns the screen's bottom edge (exclusive) in pixels, asked afresh on
  // every call: its height where it starts at 0.
  virtual int Height() const = 0;
  // Returns the screen's top-left pixel, asked afresh: negative where monitors
  // lie left of or above the main one, as on Windows.
  virtual TPoint Origin() const { return {0, 0}; }
  // Reads the screen pixels of `Source` (right and bottom exclusive) into this
  // screen's own buffer, replacing the last capture; parts off the screen read
  // black. Throws TDesktopError when the screen cannot be read, and the last
  // capture then reads black.
  virtual void Capture(const TRect& source) = 0;
  // Returns pixel (X, Y) of the last capture, counted from its top-left, as
  // 0xFFRRGGBB; black outside the capture and before the first.
  virtual std::uint32_t CapturedPixel(int x, int y) const = 0;
  // Copies the last capture pixel for pixel into `Destination`, row after row,
  // `Stride` pixels per row, each pixel as 0xFFRRGGBB. Throws TDesktopError
  // when `Stride` is narrower than the capture.
  virtual void CopyCaptured(std::uint32_t* destination, int stride) const = 0;

  // Captures `Source` and copies it into `Destination` as CopyCaptured does;
  // throws TDesktopError before reading anything when `Stride` is too narrow.
  void CopyRect(const TRect& source, std::uint32_t* destination, int stride);

  // Captures `Source` once it has settled as `Request` asks, or once the
  // request's deadline has passed, sleeping on `Clock` between looks. `Stopped`
  // is asked before every look and ends the wait as soon as it answers true.
  // The last capture then shows the square as the last look found it. Unless
  // stopped, the wait lasts at least SettleMs, more where the screen learns
  // of changes late or must ask for the latest picture, and settles only on a
  // stillness of StepMargin times the longest the square held still between
  // two changes seen in this wait.
  // Errors of the screen propagate.
  TSettleOutcome CaptureSettled(const TRect& source, const TSettleRequest& request, TClock& clock,
                                const std::function<bool()>& stopped);

 protected:
  // How a settled capture learns that the square may have changed. By
  // default every look captures the square anew; a screen with a change
  // signal of its own captures only when it fires.

  // Captures `Source` as the first look of a settled capture that asks for no
  // change first. A screen that learns of changes late may take the picture
  // it has, since the looks that follow see what comes after it.
  virtual void CaptureFirstLook(const TRect& source) { Capture(source); }
  // Begins watching `Source`, which the last capture shows as it is now.
  virtual void BeginWatch(const TRect& source) { (void)source; }
  // Captures `Source` anew if it may have changed since the last capture, and
  // returns whether it did. Between BeginWatch and EndWatch only.
  virtual bool RecaptureIfChanged(const TRect& source) {
    Capture(source);
    return true;
  }
  // Ends the watch begun last; called however the wait ends.
  virtual void EndWatch() {}
  // Returns how long a settled capture sleeps between two looks.
  virtual int WatchPollMs() const { return SettlePollMs; }
  // Returns how much later than it happens a change of the square may reach
  // a look, asked afresh at every look: a settled capture waits that much
  // longer than SettleMs for one.
  virtual int ChangeLatencyMs() const { return 0; }
  // Called once each time the square has looked still for as long as it must
  // to settle: a screen whose server may hold back the last pictures of a
  // change until something else happens asks for them here.
  virtual void AskForLatest() {}
  // Returns whether the looks since AskForLatest have seen all the server
  // held back then; until it does, the square does not count as settled.
  virtual bool LatestSeen() const { return true; }

 private:
  // Reads the pixels of the last capture of `Source` that `Watched` names
  // (all of them when empty) into `Values`.
  void ReadWatched(const TRect& source, const std::vector<TPoint>& watched,
                   std::vector<std::uint32_t>& values) const;
};

}  // namespace tileplayer
