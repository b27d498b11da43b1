// The wlroots backend as the program reaches it, through TBackend alone, on a
// real headless sway painted and clicked on by a native client of the test's
// own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop_error.h"
#include "pointer_expectations.h"
#include "screen_expectations.h"
#include "sway_session.h"
#include "test_client.h"
#include "wayland_connection.h"
#include "wlroots_backend.h"
#include "wlroots_pointer.h"

namespace tileplayer::test {
namespace {

class TWlrootsBackendTest : public TSwayTest {
 protected:
  std::unique_ptr<TBackend> FBackend = wlroots::MakeBackend();
};

TEST_F(TWlrootsBackendTest, SaysWhatItIsAndThatItCanServe) {
  EXPECT_STREQ(FBackend->Name(), "wlroots");
  EXPECT_STREQ(FBackend->ToolkitPlatform(), "wayland");
  EXPECT_FALSE(FBackend->KnowsWindowPlaces());
  EXPECT_EQ(FBackend->StartProblem(), "");
  EXPECT_EQ(FBackend->ClientOrigin({}), std::nullopt);
  EXPECT_EQ(FBackend->IsShown({}), std::nullopt);
  EXPECT_EQ(FBackend->ConnectionLostText(),
            std::string("tileplayer: lost the connection to the Wayland compositor \"") +
                std::getenv("WAYLAND_DISPLAY") + "\"; it has ended or closed it.");
}

TEST_F(TWlrootsBackendTest, ReadsTwoOutputsExactlyAndBlackOffThem) {
  // The second output shorter, so that part of the screen lies on no output.
  Swaymsg("output HEADLESS-2 mode 1280x600");
  const TRect output1{0, 0, OutputWidth, OutputHeight};
  const TRect output2{OutputWidth, 0, 2 * OutputWidth, 600};
  TTestClient client;
  const int left = client.ShowLayer("HEADLESS-1", 0, 0, output1, 1, LayoutPattern);
  client.ShowLayer("HEADLESS-2", OutputWidth, 0, output2, 1, LayoutPattern);
  const std::unique_ptr<TScreenSource> screen = FBackend->CreateScreen();
  EXPECT_EQ(screen->Origin(), (TPoint{0, 0}));
  EXPECT_EQ(screen->Width(), 2 * OutputWidth);
  EXPECT_EQ(screen->Height(), OutputHeight);

  const auto expected = [&](int x, int y) {
    return Contains(output1, x, y) || Contains(output2, x, y) ? LayoutPattern(x, y) : Black;
  };
  const TRect areas[] = {
      {1080, 400, 1480, 800},  // across both outputs, below both, and below the short one
      {-200, -150, 200, 250},  // above and left of the screen
      {2400, 500, 2800, 900},  // right of the screen and below the short output
      {0, 0, 2 * OutputWidth, OutputHeight},  // the whole screen, as a run finds the board
  };
  for (const TRect& area : areas) {
    SCOPED_TRACE(testing::Message() << "area at (" << area.Left << ", " << area.Top << ")");
    ExpectScreen(*screen, area, expected);
  }

  // Each capture reads the screen afresh.
  const auto inverted = [](int x, int y) { return LayoutPattern(x, y) ^ 0x00FFFFFFu; };
  client.Repaint(left, inverted);
  ExpectScreen(*screen, {100, 100, 500, 500}, inverted);
}

TEST_F(TWlrootsBackendTest, TheScreenIsTheLayoutsExtentWhereverItStarts) {
  // An output left of and above the first: the screen starts at its corner,
  // and a capture there reads it.
  Swaymsg("output HEADLESS-2 pos -1280 -300");
  const TRect output2{-OutputWidth, -300, 0, OutputHeight - 300};
  TTestClient client;
  client.ShowLayer("HEADLESS-2", output2.Left, output2.Top, output2, 1, LayoutPattern);
  const std::unique_ptr<TScreenSource> screen = FBackend->CreateScreen();
  EXPECT_EQ(screen->Origin(), (TPoint{-OutputWidth, -300}));
  EXPECT_EQ(screen->Width(), OutputWidth);
  EXPECT_EQ(screen->Height(), OutputHeight);
  ExpectScreen(*screen, {-OutputWidth, -300, -OutputWidth + 400, 100}, LayoutPattern);
  // Asked afresh: the layout changes under an open screen.
  Swaymsg("output HEADLESS-2 pos 1280 200");
  EXPECT_EQ(screen->Origin(), (TPoint{0, 0}));
  EXPECT_EQ(screen->Width(), 2 * OutputWidth);
  EXPECT_EQ(screen->Height(), OutputHeight + 200);
}

TEST_F(TWlrootsBackendTest, TheCursorLeftByAClickIsNotCaptured) {
  // A run reads the cell it has just clicked; the pointer resting on it must
  // not hide the cell's colour.
  TTestClient client;
  const TRect area{100, 100, 500, 500};
  client.ShowLayer("HEADLESS-1", 0, 0, area, 1, LayoutPattern);
  const std::unique_ptr<TMouse> mouse = FBackend->CreateMouse();
  const std::unique_ptr<TScreenSource> screen = FBackend->CreateScreen();
  // Each of the four cells of a move in turn, as a run clicks them; the next
  // pass reads every cell center.
  const TPoint corners[] = {{1, 1}, {10, 1}, {1, 10}, {10, 10}};
  for (const TPoint corner : corners) {
    mouse->ClickAt(area.Left + CellCenter(corner.X), area.Top + CellCenter(corner.Y));
    client.Sync();
    screen->Capture(area);
    for (int column = 1; column <= GridSize; ++column)
      for (int row = 1; row <= GridSize; ++row) {
        const int x = CellCenter(column);
        const int y = CellCenter(row);
        EXPECT_EQ(screen->CapturedPixel(x, y), LayoutPattern(area.Left + x, area.Top + y))
            << "cell " << column << ", " << row << " after the click on " << corner.X << ", "
            << corner.Y;
      }
  }
}

TEST_F(TWlrootsBackendTest, RefusesARowNarrowerThanTheCapture) {
  const std::unique_ptr<TScreenSource> screen = FBackend->CreateScreen();
  std::vector<std::uint32_t> pixels(400 * 400);
  screen->Capture({0, 0, 400, 400});
  EXPECT_THROW(screen->CopyCaptured(pixels.data(), 399), TDesktopError);
}

TEST_F(TWlrootsBackendTest, AClickLandsOnceOnANativeWindow) {
  Swaymsg("focus output HEADLESS-1");
  TTestClient client;
  const int window = client.ShowWindow(LayoutPattern);
  // Alone on its workspace, with no border, the window fills the output.
  ASSERT_EQ(client.WindowSize(window), std::make_pair(OutputWidth, OutputHeight));
  // The mouse's first click, straight after it is made, must land too.
  const std::unique_ptr<TMouse> mouse = FBackend->CreateMouse();
  client.WaitForPointer();
  TPointerView view;
  ExpectNoClick(view, client.TakeEvents());
  const int points[][2] = {{641, 359}, {19, 19 + 39 * 9}, {OutputWidth - 1, 0}};
  for (const auto& point : points) {
    SCOPED_TRACE(testing::Message() << "click at (" << point[0] << ", " << point[1] << ")");
    mouse->ClickAt(point[0], point[1]);
    client.Sync();
    ExpectOneClick(view, client.TakeEvents(), window, point[0], point[1]);
  }
}

// Longer than the idle watch's timeout, so that the seat goes idle between
// events and each one after a pause is reported afresh.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

TEST_F(TWlrootsBackendTest, TheUsersInputIsSeenAndTheMousesOwnIsNot) {
  const std::unique_ptr<TMouse> mouse = FBackend->CreateMouse();
  // The user, on a connection of their own.
  TWaylandConnection userConnection;
  TWlrootsPointer user(userConnection);
  Pause();

  mouse->Mark();
  const int corners[][2] = {{100, 100}, {400, 100}, {100, 400}, {400, 400}};
  for (const auto& corner : corners) {
    mouse->ClickAt(corner[0], corner[1]);
    Pause();
  }
  EXPECT_FALSE(mouse->UserInputSinceMark()) << "the mouse's own clicks counted as the user's";

  user.MoveTo(900, 500);
  EXPECT_TRUE(mouse->UserInputSinceMark()) << "the user's move went unseen";
  EXPECT_TRUE(mouse->UserInputSinceMark()) << "asking forgot the user's move";

  // A click counts as a Mark, and so does a Mark.
  mouse->ClickAt(200, 200);
  EXPECT_FALSE(mouse->UserInputSinceMark());
  Pause();
  user.ClickAt(700, 300);
  EXPECT_TRUE(mouse->UserInputSinceMark()) << "the user's click went unseen";
  mouse->Mark();
  EXPECT_FALSE(mouse->UserInputSinceMark());
}

}  // namespace
}  // namespace tileplayer::test
