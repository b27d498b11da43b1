/*
 * Copies a rectangle of the monitor out of the stream's frames and hands its pixels back as opaque
 * 0xFFRRGGBB words. A capture first sets its area and blanks the buffer, then Fill copies the part
 * the frame covers, so the rest stays black. The words keep the frame's channel order until they
 * are read, so Fill records that order together with the pixels.
 */
#include "gnome_screen.h"

#include <algorithm>
#include <cstring>

#include "desktop_error.h"
#include "gnome_desktop.h"

namespace tileplayer {

TGnomeScreen::TGnomeScreen(std::shared_ptr<TGnomeDesktop> desktop) : FDesktop(std::move(desktop)) {}

int TGnomeScreen::Width() const { return FDesktop->Stream.Size().first; }

int TGnomeScreen::Height() const { return FDesktop->Stream.Size().second; }

void TGnomeScreen::Capture(const TRect& source) {
  // Black if the read fails.
  Clear(source);
  const auto asked = TPipeWireStream::TClock::now();
  // A pointer motion by nothing makes Mutter send the cursor's metadata, and
  // with it any frame still waiting in its queue.
  const auto flush = [this] { FDesktop->Session.NudgePointer(); };
  FDesktop->Stream.ReadNewest(
      asked, [&](const TStreamFrame& frame) { Fill(frame); }, flush);
}

void TGnomeScreen::Clear(const TRect& source) {
  const int width = std::max(0, source.Right - source.Left);
  const int height = std::max(0, source.Bottom - source.Top);
  // An inverted rectangle becomes an empty one: Left 10 and Right 4 give width 0 and an area
  // ending at 10.
  FArea = {source.Left, source.Top, source.Left + width, source.Top + height};
  FWords.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

// Runs while the stream holds its lock, which keeps the frame's memory mapped; whatever is needed
// later must be copied here.
void TGnomeScreen::Fill(const TStreamFrame& frame) {
  FRedFirst = frame.RedFirst;
  FLastFrameAge = TPipeWireStream::TClock::now() - frame.Made;
  FFrameNumber = frame.Number;
  const int width = FArea.Right - FArea.Left;
  // An area from -5 to 20 on a wider frame copies columns 0 to 19 into the buffer's columns 5 to
  // 24.
  const int left = std::max(FArea.Left, 0);
  const int right = std::min(FArea.Right, frame.Width);
  if (left >= right) return;
  for (int y = std::max(FArea.Top, 0); y < std::min(FArea.Bottom, frame.Height); ++y)
    std::memcpy(&FWords[static_cast<std::size_t>(y - FArea.Top) * width + (left - FArea.Left)],
                frame.Data + static_cast<std::ptrdiff_t>(y) * frame.Stride + left * 4,
                static_cast<std::size_t>(right - left) * 4);
}

std::uint32_t TGnomeScreen::CapturedPixel(int x, int y) const {
  const int width = FArea.Right - FArea.Left;
  if (x < 0 || y < 0 || x >= width || y >= FArea.Bottom - FArea.Top) return BlackPixel;
  // Little-endian words: BGRx bytes read 0xxxRRGGBB, RGBx bytes 0xxxBBGGRR.
  const std::uint32_t word = FWords[static_cast<std::size_t>(y) * width + x];
  if (!FRedFirst) return 0xFF000000u | (word & 0xFFFFFFu);
  // Swaps red and blue: the word 0x00332211 becomes 0xFF112233.
  return 0xFF000000u | ((word & 0xFFu) << 16) | (word & 0xFF00u) | ((word >> 16) & 0xFFu);
}

void TGnomeScreen::CopyCaptured(std::uint32_t* destination, int stride) const {
  const int width = FArea.Right - FArea.Left;
  if (stride < width)
    throw TDesktopError("a row of " + std::to_string(stride) +
                        " pixels cannot hold the capture's " + std::to_string(width));
  for (int y = 0; y < FArea.Bottom - FArea.Top; ++y)
    for (int x = 0; x < width; ++x)
      destination[static_cast<std::size_t>(y) * stride + x] = CapturedPixel(x, y);
}

}  // namespace tileplayer
