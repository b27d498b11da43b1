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

 private:
  std::shared_ptr<TGnomeDesktop> FDesktop;
  TRect FArea;
  // The capture's words as the frame holds them, converted only when read.
  std::vector<std::uint32_t> FWords;
  bool FRedFirst = false;
  std::chrono::nanoseconds FLastFrameAge{0};
};

}  // namespace tileplayer
