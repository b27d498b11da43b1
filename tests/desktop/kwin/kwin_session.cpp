/*
 * Tells whether the tests run under KWin, and puts both outputs back side by side around each
 * test.
 */
#include "kwin_session.h"

#include <cstdlib>

#include "kwin_outputs.h"
#include "session_bus.h"

namespace tileplayer::test {

bool UnderKwin() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (display == nullptr || *display == '\0') return false;
  TSessionBus bus;
  return bus.HasOwner(QStringLiteral("org.kde.KWin"));
}

void ResetOutputs() {
  TKwinOutputs outputs;
  outputs.Place("Virtual-0", 0, 0, 1);
  outputs.Place("Virtual-1", OutputWidth, 0, 1);
}

void TKwinTest::SetUp() {
  if (!UnderKwin()) GTEST_SKIP() << "no KWin: run under tests/run-with-kwin.sh --outputs 2";
  ResetOutputs();
}

void TKwinTest::TearDown() {
  // GoogleTest calls TearDown even when SetUp skipped, so without this check a skipped test would
  // try to connect.
  if (UnderKwin()) ResetOutputs();
}

}  // namespace tileplayer::test
