// The monitor of a GNOME session as the play run reads it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "board_types.h"
#include "screen_source.h"

namespace tileplayer {

class TGnomeDesktop;
struct TStreamFrame;

// The primary monitor, from (0, 0), as Mutter's screen cast sends it.
class TGnomeScreen final : public TScreenSource {
 public:
  // Reads the frames of `Desktop`'s stream.
  explicit TGnomeScreen(std::shared_ptr<TGnomeDesktop> desktop);

  int Width() const override;
  int Height() const override;
  // Copies `Source` out of the newest frame made at or after the call, waiting
  // for one as TPipeWireStream::ReadNewest does.
  void Capture(const TRect& source) override;
  std::uint32_t CapturedPixel(int x, int y) const override;
  void CopyCaptured(std::uint32_t* destination, int stride) const override;

  // Returns how old the frame the last capture read was when it was read.
  std::chrono::nanoseconds LastFrameAge() const { return FLastFrameAge; }

 protected:
  // Mutter sends a frame only when the monitor changes: a settled capture
  // copies the square again only from a frame newer than the last one read,
  // and never waits for one.
  void CaptureFirstLook(const TRect& source) override;
  bool RecaptureIfChanged(const TRect& source) override;
  // Mutter makes and sends a frame some time after the change it shows, a
  // good part of a second where it paints in software on a busy machine: the
  // square has settled only once it has been still for the fresh-frame
  // patience too.
  int ChangeLatencyMs() const override;
  // A busy Mutter may keep the last frames of a change in its queue and send
  // nothing more while the monitor stays still: a square still for long
  // enough moves the pointer by nothing, which makes Mutter send a buffer and
  // whatever it held back before it, and has settled once a look came after
  // that buffer. The frame that brings shows the monitor unchanged where
  // nothing was held back, and so does not break the stillness.
  void AskForLatest() override;
  bool LatestSeen() const override;

 private:
  // Makes the capture `Source`, opaque black.
  void Clear(const TRect& source);
  // Copies the capture's area out of `Frame`, where the frame reaches.
  void Fill(const TStreamFrame& frame);

  std::shared_ptr<TGnomeDesktop> FDesktop;
  TRect FArea;
  // The capture's words as the frame holds them, converted only when read.
  std::vector<std::uint32_t> FWords;
  bool FRedFirst = false;
  std::chrono::nanoseconds FLastFrameAge{0};
  // The number of the frame the last capture read.
  std::uint64_t FFrameNumber = 0;
  // The stream's buffers taken when the last look of a settled capture was
  // made, and when the latest picture was last asked for.
  std::uint64_t FBuffersSeen = 0;
  std::uint64_t FBuffersAtAsk = 0;
};

}  // namespace tileplayer
