// The KWin backend as the program reaches it: chosen by the loader on KWin,
// its screen and mouse sharing one connection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "backend_loader.h"
#include "kwin_backend.h"
#include "kwin_session.h"
#include "test_client.h"

namespace tileplayer::test {
namespace {

class TKwinBackendTest : public TKwinTest {};

// The session's own environment with some variables replaced.
TEnvironment SessionWith(std::string backend, std::string desktop) {
  return [backend, desktop](const char* name) -> const char* {
    const std::string variable = name;
    if (variable == "TILEPLAYER_BACKEND") return backend.empty() ? nullptr : backend.c_str();
    if (variable == "XDG_CURRENT_DESKTOP") return desktop.empty() ? nullptr : desktop.c_str();
    return std::getenv(name);
  };
}

TEST_F(TKwinBackendTest, TheLoaderChoosesKwinOnItsSession) {
  // KWin on the bus is enough, as in a session started without Plasma's shell.
  EXPECT_STREQ(LoadBackend(SessionWith("", ""))->Name(), "kwin");
  EXPECT_STREQ(LoadBackend(SessionWith("kwin", ""))->Name(), "kwin");
  EXPECT_EQ(kwin::MakeBackend()->StartProblem(), "");
}

TEST_F(TKwinBackendTest, ReadsAndClicksThroughTheBackend) {
  TTestClient client;
  const TRect area{120, 80, 520, 480};
  client.ShowLayer("Virtual-0", 0, 0, area, 1, LayoutPattern);
  const std::unique_ptr<TBackend> backend = kwin::MakeBackend();
  EXPECT_FALSE(backend->KnowsWindowPlaces());
  EXPECT_STREQ(backend->ToolkitPlatform(), "wayland");
  EXPECT_FALSE(backend->ConnectionBroken(nullptr));
  const std::unique_ptr<TScreenSource> screen = backend->CreateScreen();
  const std::unique_ptr<TMouse> mouse = backend->CreateMouse();
  screen->Capture(area);
  for (int y = 0; y < 400; y += 13)
    for (int x = 0; x < 400; x += 17)
      ASSERT_EQ(screen->CapturedPixel(x, y), LayoutPattern(area.Left + x, area.Top + y))
          << "pixel (" << x << ", " << y << ")";
  mouse->Mark();
  mouse->ClickAt(area.Left + CellCenter(2), area.Top + CellCenter(9));
  EXPECT_FALSE(mouse->UserInputSinceMark());
}

}  // namespace
}  // namespace tileplayer::test
