// What a native client of the test's own must have seen of one click.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "test_client.h"

namespace tileplayer::test {

// Where the client was last told its pointer is. The compositor tells a client
// nothing when the pointer comes back to the point it was last told of, so
// every event since the client got its pointer counts.
struct TPointerView {
  int Surface = -1;
  double X = 0;
  double Y = 0;
};

// Expects `events`, on top of what `view` knew, to be one click at
// surface-local (`x`, `y`) of surface `surface`: the pointer there at the press,
// one press and one release of the left button, and no move between them.
void ExpectOneClick(TPointerView& view, const std::vector<TPointerEvent>& events, int surface,
                    double x, double y);
// Follows `events` in `view`, expecting no button among them.
void ExpectNoClick(TPointerView& view, const std::vector<TPointerEvent>& events);

// Shows a surface of `client` on each of two outputs, `leftOutput` at (0, 0)
// and `rightOutput` at (OutputWidth, 0), and clicks through `click` at their
// corners, at cells of a board and twice at one point, expecting each click to
// land once, exactly where asked; `afterClick` runs after each. `click` must
// have its pointer on the seat before the first click.
void ExpectClicksLandWhereAsked(TTestClient& client, const std::string& leftOutput,
                                const std::string& rightOutput, int outputWidth,
                                const std::function<void(int x, int y)>& click,
                                const std::function<void()>& afterClick);

}  // namespace tileplayer::test
