// The pointer of a GNOME session, driven through Mutter's remote desktop input.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "mouse.h"

namespace tileplayer {

class TGnomeDesktop;

// Clicks through the session's virtual pointer, and tells the user's own use of
// the pointer by where the screen cast's cursor metadata puts it.
class TGnomeMouse final : public TMouse {
 public:
  // Drives the pointer of `Desktop`'s session. Has Mutter create the session's
  // virtual pointer at once and waits at most PointerEchoWait for the pointer's
  // place, so that windows hold a pointer before the first click. Throws
  // TDesktopError when Mutter refuses.
  explicit TGnomeMouse(std::shared_ptr<TGnomeDesktop> desktop);

  // Moves, waits until the cursor metadata shows the pointer there (at most
  // PointerEchoWait), then presses and releases BTN_LEFT, each request awaited.
  // Presses nothing where the metadata shows that another hand moved the
  // pointer meanwhile: UserInputSinceMark then says so. Throws
  // TDesktopLostError when the stream that shows the pointer has gone (see
  // TPipeWireStream::EnsureLinked), and TDesktopError when it shows nothing
  // of the move in time.
  void ClickAt(int x, int y) override;
  void Mark() override;
  // Returns whether the cursor metadata puts the pointer elsewhere than at the
  // last Mark or click; false while Mutter has sent no pointer place. Throws
  // TDesktopLostError when the stream has gone, rather than answer from the
  // last place it sent.
  bool UserInputSinceMark() override;

 private:
  std::shared_ptr<TGnomeDesktop> FDesktop;
  std::optional<TPoint> FMarked;
  // When the clients have had time to take the new pointer in.
  std::chrono::steady_clock::time_point FPointerReady;
};

// How long a click waits for Mutter to show the pointer where it was sent:
// far longer than the frame interval and delivery of a busy machine's Mutter
// painting in software, which took more than a second now and then.
inline constexpr std::chrono::milliseconds PointerEchoWait{5000};
// How long after Mutter took a motion its input thread has surely applied it,
// so that metadata made later shows the pointer's place at that time.
inline constexpr std::chrono::milliseconds InputSettle{500};
// How long after Mutter shows the new pointer the first click waits: Mutter
// announces the pointer to the windows, and a window takes it in on its own
// round trip; a press before then is lost to that window.
inline constexpr std::chrono::milliseconds NewPointerSettle{200};

}  // namespace tileplayer
