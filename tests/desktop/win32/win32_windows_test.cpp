// The window queries on windows of the test's own, through the backend as the
// program's window reaches it.
#include <gtest/gtest.h>

#include <cstdint>

#include "backend.h"
#include "test_window.h"

namespace tileplayer {
namespace win32 {
std::unique_ptr<TBackend> MakeBackend();
}  // namespace win32

namespace {

using win32::PumpUntil;
using win32::TTestWindow;

// The window handle travels as an integer in the second field; the first stays null here.
TNativeWindow Native(const TTestWindow& window) {
  return {nullptr, reinterpret_cast<std::uintptr_t>(window.Handle())};
}

TEST(Win32Windows, ClientOriginFollowsTheWindowAndItsFrame) {
  const std::unique_ptr<TBackend> backend = win32::MakeBackend();
  const TTestWindow window({300, 200, 420, 290}, 0x445566);
  // A popup has no frame yet, so its client area starts where the window was placed.
  EXPECT_EQ(backend->ClientOrigin(Native(window)), (TPoint{300, 200}));
  EXPECT_EQ(backend->IsShown(Native(window)), true);

  // With a frame, the client area lies inside it, and a request places the
  // client area, not the frame.
  SetWindowLongPtrW(window.Handle(), GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // SWP_FRAMECHANGED makes Windows apply the new style's frame; the zero place and size are
  // ignored because of SWP_NOMOVE and SWP_NOSIZE.
  SetWindowPos(window.Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
  const std::optional<TPoint> framed = backend->ClientOrigin(Native(window));
  ASSERT_TRUE(framed);
  RECT frame{};
  GetWindowRect(window.Handle(), &frame);
  // The title bar puts the client area below the frame's top.
  EXPECT_GT(framed->Y, frame.top);
  ASSERT_TRUE(backend->RequestClientOrigin(Native(window), {150, 120}));
  // Polled while handling messages, so the move may take effect after the request has returned.
  EXPECT_TRUE(PumpUntil(
      [&] {
        return backend->ClientOrigin(Native(window)) == TPoint{150, 120};
      },
      3000));

  ShowWindow(window.Handle(), SW_MINIMIZE);
  // Compared with false rather than negated: an empty result, as for no window, is unequal to
  // false and keeps the wait going.
  EXPECT_TRUE(PumpUntil([&] { return backend->IsShown(Native(window)) == false; }, 3000));
}

TEST(Win32Windows, NoWindowGivesNothing) {
  const std::unique_ptr<TBackend> backend = win32::MakeBackend();
  // Outlives the block below, whose end destroys the window, so the queries get a handle that is
  // stale but not null.
  HWND gone = nullptr;
  {
    const TTestWindow window({10, 10, 20, 20}, 0);
    gone = window.Handle();
  }
  const TNativeWindow native{nullptr, reinterpret_cast<std::uintptr_t>(gone)};
  EXPECT_EQ(backend->ClientOrigin(native), std::nullopt);
  EXPECT_EQ(backend->IsShown(native), std::nullopt);
  EXPECT_FALSE(backend->RequestClientOrigin(native, {0, 0}));
}

TEST(Win32Windows, BackendNamesItselfAndItsToolkitPlatform) {
  const std::unique_ptr<TBackend> backend = win32::MakeBackend();
  EXPECT_STREQ(backend->Name(), "win32");
  EXPECT_STREQ(backend->ToolkitPlatform(), "windows");
  EXPECT_EQ(backend->StartProblem(), "");
  EXPECT_TRUE(backend->KnowsWindowPlaces());
}

}  // namespace
}  // namespace tileplayer
