// Clicks received by windows of the test's own, and the user's pointer as
// the stop check sees it. Under Wine, cmake/test-windows.sh names in
// TILEPLAYER_TEST_X_HELPER the Linux program native_x_helper, which moves the
// X pointer behind Wine's back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "desktop_error.h"
#include "send_input_mouse.h"
#include "test_window.h"

namespace tileplayer::win32 {
namespace {

TRect VirtualScreen() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
          top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Clicks at (`x`, `y`), then waits for `target`'s button up and a while longer for
// anything more.
void ClickAndWait(TSendInputMouse& mouse, const TTestWindow& target, int x, int y) {
  const std::size_t before = target.Buttons().size();
  mouse.ClickAt(x, y);
  PumpUntil([&] { return target.Buttons().size() >= before + 2; }, 3000);
  PumpMessages(150);
}

TEST(SendInputMouse, EachClickArrivesOnceWhereItWasAimed) {
  const TRect screen = VirtualScreen();
  // The screen's first and last pixels test the ends of the mapping.
  struct TCase {
    const char* Label;
    TRect Window;
    TPoint Click;
  };
  const TCase cases[] = {
      {"middle", {300, 200, 400, 280}, {350, 240}},
      {"a window's top-left pixel", {300, 200, 400, 280}, {300, 200}},
      {"a window's bottom-right pixel", {300, 200, 400, 280}, {399, 279}},
      {"odd place", {517, 333, 530, 341}, {523, 337}},
      {"the screen's top-left pixel",
       {screen.Left, screen.Top, screen.Left + 20, screen.Top + 20},
       {screen.Left, screen.Top}},
      {"the screen's bottom-right pixel",
       {screen.Right - 20, screen.Bottom - 20, screen.Right, screen.Bottom},
       {screen.Right - 1, screen.Bottom - 1}},
  };
  TSendInputMouse mouse;
  for (const TCase& c : cases) {
    const TTestWindow target(c.Window, 0x336699);
    PumpMessages(300);
    ClickAndWait(mouse, target, c.Click.X, c.Click.Y);
    const TPoint inWindow{c.Click.X - c.Window.Left, c.Click.Y - c.Window.Top};
    ASSERT_EQ(target.Buttons().size(), 2u) << c.Label;
    EXPECT_EQ(target.Buttons()[0].Message, static_cast<UINT>(WM_LBUTTONDOWN)) << c.Label;
    EXPECT_EQ(target.Buttons()[1].Message, static_cast<UINT>(WM_LBUTTONUP)) << c.Label;
    for (const TReceivedButton& button : target.Buttons()) {
      EXPECT_EQ(button.At.X, inWindow.X) << c.Label;
      EXPECT_EQ(button.At.Y, inWindow.Y) << c.Label;
    }
    // The program's own click is no user's input.
    EXPECT_FALSE(mouse.UserInputSinceMark()) << c.Label;
  }
}

TEST(SendInputMouse, RefusesPointsOffEveryMonitor) {
  const TRect screen = VirtualScreen();
  TSendInputMouse mouse;
  EXPECT_THROW(mouse.ClickAt(screen.Left - 1, screen.Top), TDesktopError);
  EXPECT_THROW(mouse.ClickAt(screen.Left, screen.Bottom), TDesktopError);
}

// Starts native_x_helper to move the X pointer to (`x`, `y`); returns whether
// it started. Wine gives no handle to a Linux process, so the caller waits for
// the pointer instead.
bool MovePointerNatively(const std::string& program, int x, int y) {
  std::string command = program + " move " + std::to_string(x) + " " + std::to_string(y);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  if (process.hThread != nullptr) CloseHandle(process.hThread);
  if (process.hProcess != nullptr) {
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hProcess);
  }
  return true;
}

bool PointerReaches(int x, int y) {
  return PumpUntil(
      [x, y] {
        POINT at{};
        return GetCursorPos(&at) && at.x == x && at.y == y;
      },
      3000);
}

TEST(SendInputMouse, StopCheckFollowsAPointerMovedOutsideWindows) {
  const char* mover = std::getenv("TILEPLAYER_TEST_X_HELPER");
  if (mover == nullptr || *mover == '\0')
    GTEST_SKIP() << "run through cmake/test-windows.sh to move the pointer natively";
  TSendInputMouse mouse;
  ASSERT_TRUE(MovePointerNatively(mover, 200, 300));
  ASSERT_TRUE(PointerReaches(200, 300));
  mouse.Mark();
  PumpMessages(200);
  EXPECT_FALSE(mouse.UserInputSinceMark());
  ASSERT_TRUE(MovePointerNatively(mover, 640, 90));
  ASSERT_TRUE(PointerReaches(640, 90));
  EXPECT_TRUE(mouse.UserInputSinceMark());
  // Taken as the user left it, it is still again.
  mouse.Mark();
  EXPECT_FALSE(mouse.UserInputSinceMark());
  // A click marks the point it clicked at; a move of one pixel from there counts.
  mouse.ClickAt(700, 500);
  ASSERT_TRUE(PointerReaches(700, 500));
  EXPECT_FALSE(mouse.UserInputSinceMark());
  ASSERT_TRUE(MovePointerNatively(mover, 701, 500));
  ASSERT_TRUE(PointerReaches(701, 500));
  EXPECT_TRUE(mouse.UserInputSinceMark());
}

}  // namespace
}  // namespace tileplayer::win32
