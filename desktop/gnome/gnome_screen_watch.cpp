// The settled capture's looks on GNOME.
#include "gnome_desktop.h"
#include "gnome_screen.h"

namespace tileplayer {

void TGnomeScreen::CaptureFirstLook(const TRect& source) {
  Clear(source);
  // The earliest time point accepts a frame of any age, so a still monitor's last frame serves.
  FDesktop->Stream.ReadNewest(TPipeWireStream::TClock::time_point::min(),
                              [&](const TStreamFrame& frame) { Fill(frame); });
}

bool TGnomeScreen::RecaptureIfChanged(const TRect& source) {
  // FBuffersSeen is updated even when this returns false, so a buffer without pixels can satisfy
  // LatestSeen.
  return FDesktop->Stream.ReadIfNewer(
      FFrameNumber,
      [&](const TStreamFrame& frame) {
        Clear(source);
        Fill(frame);
      },
      FBuffersSeen);
}

void TGnomeScreen::AskForLatest() {
  // Counted before the nudge, so that the buffer it brings counts as later.
  FBuffersAtAsk = FDesktop->Stream.BuffersTaken();
  FDesktop->Session.NudgePointer();
}

bool TGnomeScreen::LatestSeen() const { return FBuffersSeen > FBuffersAtAsk; }

int TGnomeScreen::ChangeLatencyMs() const {
  return static_cast<int>(FDesktop->Stream.FreshPatience().count());
}

}  // namespace tileplayer
