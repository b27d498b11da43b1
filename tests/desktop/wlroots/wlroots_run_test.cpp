// A run on a real headless sway through the wlroots backend, the window a
// stand-in: the board is found wherever an output shows it and whatever the
// pointer covers, and a screen with two boards is said to have two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board_finder.h"
#include "run_fakes.h"
#include "sway_session.h"
#include "test_client.h"
#include "wayland_connection.h"
#include "wlroots_backend.h"
#include "wlroots_pointer.h"

namespace tileplayer::test {
namespace {

using tileplayer::testing::ColorWithHueValue;
using tileplayer::testing::NoRectangle;
using tileplayer::testing::TEvents;
using tileplayer::testing::TFakeClock;
using tileplayer::testing::TFakeHost;

constexpr std::uint32_t Desktop = 0xFF808080u;
constexpr std::uint32_t BetweenTiles = 0xFF202024u;
constexpr int TileHalf = 15;

// The layout as a game with boards at `corners` shows it: tiles of a hue each,
// so that no rectangle holds the run up, on a gray desktop.
TPattern Boards(const std::vector<TPoint>& corners) {
  return [corners](int x, int y) {
    for (const TPoint corner : corners) {
      const int dx = x - corner.X;
      const int dy = y - corner.Y;
      if (dx < 0 || dy < 0 || dx >= CaptureSize || dy >= CaptureSize) continue;
      for (int column = 1; column <= GridSize; ++column)
        for (int row = 1; row <= GridSize; ++row)
          if (std::abs(dx - CellCenter(column)) <= TileHalf &&
              std::abs(dy - CellCenter(row)) <= TileHalf)
            return ArgbFromColor(NoRectangle()(column, row));
      return BetweenTiles;
    }
    return Desktop;
  };
}

class TWlrootsRunTest : public TSwayTest {
 protected:
  // Plays one run on the screen as sway shows it, and returns what it logged:
  // the window is closed at the first not-found message, before any click.
  std::vector<std::string> Run() {
    TEvents events;
    TFakeHost host(events);
    host.Origin = std::nullopt;
    host.DuringMessage = [&host] { host.Closed = true; };
    TFakeClock clock(events);
    TRunShared shared;
    const std::unique_ptr<TScreenSource> screen = FBackend->CreateScreen();
    const std::unique_ptr<TMouse> mouse = FBackend->CreateMouse();
    PlayRun(host, *screen, *mouse, clock, shared);
    return host.LogLines;
  }

  std::unique_ptr<TBackend> FBackend = wlroots::MakeBackend();
};

TEST_F(TWlrootsRunTest, FindsTheBoardOnAnOutputLeftOfOrAboveTheFirst) {
  const TPoint places[] = {{-OutputWidth, 0}, {0, -OutputHeight}, {-OutputWidth, -300}};
  for (const TPoint place : places) {
    SCOPED_TRACE(::testing::Message() << "HEADLESS-2 at " << place.X << ", " << place.Y);
    Swaymsg("output HEADLESS-2 pos " + std::to_string(place.X) + " " + std::to_string(place.Y));
    const TPoint board{place.X + 500, place.Y + 150};
    TTestClient client;
    client.ShowLayer("HEADLESS-2", place.X, place.Y,
                     {place.X, place.Y, place.X + OutputWidth, place.Y + OutputHeight}, 1,
                     Boards({board}));
    const std::vector<std::string> lines = Run();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), BoardAtLine(board.X, board.Y));
  }
}

TEST_F(TWlrootsRunTest, ThePointerCoversNoBoardFromTheSearch) {
  // The pointer where Go was pressed: over a tile once the window has gone,
  // as where the player's window lay over the game.
  struct TCase {
    const char* Name;
    std::vector<TPoint> Boards;
    TPoint Pointer;
    std::vector<std::string> Lines;
  };
  const TCase cases[] = {
      {"one board, the pointer on a tile", {{500, 100}}, {506, 224}, {BoardAtLine(500, 100)}},
      {"one board, the pointer on its top-left corner",
       {{40, 40}},
       {40, 40},
       {BoardAtLine(40, 40)}},
      // Where the pointer goes to be out of sight.
      {"one board in the layout's bottom-right corner",
       {{2 * OutputWidth - CaptureSize, OutputHeight - CaptureSize}},
       {2 * OutputWidth - 200, OutputHeight - 200},
       {BoardAtLine(2 * OutputWidth - CaptureSize, OutputHeight - CaptureSize)}},
      {"two boards, the pointer on one",
       {{60, 160}, {760, 160}},
       {60 + 97, 160 + 97},
       {NoBoardFoundText, SeveralBoardsInSightText}},
      {"two boards on two outputs, the pointer on one",
       {{700, 200}, {1500, 200}},
       {1600, 300},
       {NoBoardFoundText, SeveralBoardsInSightText}},
  };
  TTestClient client;
  // The user, on a connection of their own.
  TWaylandConnection userConnection;
  TWlrootsPointer user(userConnection);
  const int layers[] = {
      client.ShowLayer("HEADLESS-1", 0, 0, {0, 0, OutputWidth, OutputHeight}, 1, Boards({})),
      client.ShowLayer("HEADLESS-2", OutputWidth, 0,
                       {OutputWidth, 0, 2 * OutputWidth, OutputHeight}, 1, Boards({}))};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const int layer : layers) client.Repaint(layer, Boards(c.Boards));
    user.MoveTo(c.Pointer.X, c.Pointer.Y);
    std::vector<std::string> lines = Run();
    lines.resize(std::min(lines.size(), c.Lines.size()));
    EXPECT_EQ(lines, c.Lines);
  }
}

}  // namespace
}  // namespace tileplayer::test
