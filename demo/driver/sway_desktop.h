// The demo's hands and eyes on its private sway: windows found and placed
// through sway's IPC, clicks through wlr-virtual-pointer and screenshots
// through wlr-screencopy, by the player's own wlroots backend.
#pragma once

#include <memory>
#include <optional>

#include "demo_hands.h"
#include "sway_session.h"

namespace tiledemo {

// A window as sway shows it.
struct TSwayWindow {
  long long ConId = 0;
  long long Pid = 0;
  // The top-left pixel of its container, borders included.
  TPoint Container;
  // The top-left pixel of its contents in the output layout.
  TPoint Origin;
  int Width = 0;
  int Height = 0;
};

// The desktop of `Session`, which must outlive it. Every failure of the
// compositor reaches the caller as a TDriverError.
class TSwayDesktop final : public TDemoHands {
 public:
  // Connects to the session's compositor and makes the virtual pointer.
  explicit TSwayDesktop(TSwaySession& session);
  ~TSwayDesktop() override;
  TSwayDesktop(const TSwayDesktop&) = delete;
  TSwayDesktop& operator=(const TSwayDesktop&) = delete;

  int ScreenWidth() override;
  int ScreenHeight() override;
  void ClickAt(TPoint where) override;
  void MoveTo(TPoint where) override;
  void SaveScreenshot(const std::filesystem::path& file) override;

  // Returns the shown window of process `pid`, or nothing while sway shows none.
  std::optional<TSwayWindow> FindWindow(long long pid) const;
  // Floats `window` and moves its contents' top-left to `target`, and returns
  // where sway then shows it: at `target` unless sway would not put it there
  // within a few seconds.
  TSwayWindow Place(const TSwayWindow& window, TPoint target);

 private:
  TSwaySession& FSession;
  std::unique_ptr<TDemoHands> FHands;
};

// Returns the pointer and eyes of the wlroots compositor at `socket` (an
// absolute path), through the player's wlroots backend. Throws TDriverError
// when it cannot reach them, or when this build has no wlroots backend.
std::unique_ptr<TDemoHands> OpenWlrootsHands(const std::string& socket);

}  // namespace tiledemo
