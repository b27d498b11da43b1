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
        EXPECT_EQ(view.X, x);
        EXPECT_EQ(view.Y, y);
        if (event.Pressed)
          ++presses;
        else
          ++releases;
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

}  // namespace tileplayer::test
