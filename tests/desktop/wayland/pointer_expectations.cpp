/*
 * Checks a click as the clicked client saw it: a TPointerView carries the pointer's last known
 * place from one batch of events to the next, and the two Expect functions advance it while they
 * check the buttons. ExpectClicksLandWhereAsked drives them: it shows two surfaces, drains the
 * events from before the first click, then clicks, syncs and judges one batch per case. The view
 * has to live across the batches, since a click without a move brings no position of its own.
 */
#include "pointer_expectations.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cstdint>

namespace tileplayer::test {

using TKind = TPointerEvent::TKind;

void ExpectOneClick(TPointerView& view, const std::vector<TPointerEvent>& events, int surface,
                    double x, double y) {
  int presses = 0;
  int releases = 0;
  for (const TPointerEvent& event : events) {
    switch (event.Kind) {
      case TKind::Enter:
      case TKind::Motion:
        // Equal counts mean that no button is held: moves before the press and after the release
        // both pass.
        EXPECT_EQ(presses, releases) << "the pointer moved while the button was down";
        view = {event.Surface, event.X, event.Y};
        break;
      case TKind::Leave:
        EXPECT_EQ(presses, releases) << "the pointer left while the button was down";
        view = {};
        break;
      case TKind::Button:
        EXPECT_EQ(event.Button, static_cast<std::uint32_t>(BTN_LEFT));
        EXPECT_EQ(view.Surface, surface);
        // Exact comparison works because Wayland's fixed-point coordinates hold whole pixels
        // without rounding.
        EXPECT_EQ(view.X, x);
        EXPECT_EQ(view.Y, y);
        if (event.Pressed)
          ++presses;
        else
          ++releases;
        // Together the two checks keep presses minus releases at 0 or 1.
        EXPECT_LE(releases, presses) << "a release before the press";
        EXPECT_LE(presses, releases + 1) << "a second press before the release";
        break;
    }
  }
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 1);
}

void ExpectNoClick(TPointerView& view, const std::vector<TPointerEvent>& events) {
  for (const TPointerEvent& event : events) {
    EXPECT_NE(event.Kind, TKind::Button) << "a button event before any click";
    if (event.Kind == TKind::Enter || event.Kind == TKind::Motion)
      view = {event.Surface, event.X, event.Y};
    else if (event.Kind == TKind::Leave)
      view = {};
  }
}

void ExpectClicksLandWhereAsked(TTestClient& client, const std::string& leftOutput,
                                const std::string& rightOutput, int outputWidth,
                                const std::function<void(int x, int y)>& click,
                                const std::function<void()>& afterClick) {
  const TRect left{100, 100, 500, 500};
  const TRect right{outputWidth + 20, 50, outputWidth + 420, 450};
  const int leftSurface = client.ShowLayer(leftOutput, 0, 0, left, 1, LayoutPattern);
  const int rightSurface = client.ShowLayer(rightOutput, outputWidth, 0, right, 1, LayoutPattern);
  client.WaitForPointer();
  TPointerView view;
  // The view learns here of a pointer that already rests on a surface; a first click at that very
  // point would bring no other position.
  ExpectNoClick(view, client.TakeEvents());

  struct TCase {
    int X;
    int Y;
    const TRect* Surface;
    int Index;
  } cases[] = {
      {100, 100, &left, leftSurface},  // the surface's first pixel
      {499, 499, &left, leftSurface},  // its last
      {100 + CellCenter(5), 100 + CellCenter(7), &left, leftSurface},
      {right.Left + CellCenter(1), right.Top + CellCenter(10), &right, rightSurface},
      {right.Right - 1, right.Top, &right, rightSurface},
      // The same point twice: the pointer does not move, the click still lands.
      {right.Right - 1, right.Top, &right, rightSurface},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "click at (" << c.X << ", " << c.Y << ")");
    click(c.X, c.Y);
    // Events reach the client only while it dispatches, so without this trip the batch could lack
    // the click.
    client.Sync();
    // Layout becomes surface-local: (499, 499) on the left surface, which starts at (100, 100), is
    // expected at (399, 399).
    ExpectOneClick(view, client.TakeEvents(), c.Index, c.X - c.Surface->Left, c.Y - c.Surface->Top);
    afterClick();
  }
}

}  // namespace tileplayer::test
