// The real player against the demo game on a real headless mutter
// (tests/run-with-mutter.sh): Go pressed, keys typed and the wheel turned by a
// remote desktop session of the test's own that stands for the user, and the
// session's pieces ended under a run.
#include <signal.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_finder.h"
#include "gnome_desktop.h"
#include "gnome_screen.h"
#include "test_program.h"

namespace tileplayer::test {
namespace {

using testing::TProgram;
using testing::WaitFor;

constexpr std::uint32_t SpaceKeysym = 0x20;
constexpr std::uint32_t ShiftKeysym = 0xFFE1;

bool UnderMutter() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return display != nullptr && *display != '\0' && std::getenv("TILEPLAYER_MUTTER_PID") != nullptr;
}

// The session's environment, as a desktop starts a program: the test's own
// Qt settings left out.
QProcessEnvironment ProgramEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name :
       {"QT_QPA_PLATFORM", "QT_WAYLAND_DISABLE_WINDOWDECORATION", "TILEPLAYER_BACKEND", "DISPLAY"})
    environment.remove(QString::fromLatin1(name));
  return environment;
}

// Returns the lines of `text` that start with `start`.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& start) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (line.rfind(start, 0) == 0) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// The game shown and the player's window beside it, both native Wayland
// clients placed by mutter, and the user's hands on the session.
class GnomePlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UnderMutter()) GTEST_SKIP() << "needs tests/run-with-mutter.sh";
    FUser = std::make_shared<TGnomeDesktop>();
    FScreen = std::make_unique<TGnomeScreen>(FUser);
  }

  // Starts the player and waits until mutter shows its window, which has the
  // focus then, as a new window has.
  void StartPlayer() {
    const std::vector<std::uint32_t> before = Whole();
    FPlayer = std::make_unique<TProgram>(TILEPLAYER_PATH, QStringList{}, ProgramEnvironment());
    std::vector<std::uint32_t> last;
    ASSERT_TRUE(WaitFor([&] {
      std::vector<std::uint32_t> now = Whole();
      const bool settled = now != before && now == last;
      last = std::move(now);
      return settled;
    })) << "mutter never showed the player's window; it said: "
        << FPlayer->Errors();
  }

  // Starts the game of `seed` with `moves` moves and waits until its board shows.
  void StartGame(int seed, int moves) {
    QProcessEnvironment environment = ProgramEnvironment();
    environment.insert("QT_QPA_PLATFORM", "wayland");
    FGame = std::make_unique<TProgram>(
        TILEGAME_PATH,
        QStringList{"--seed", QString::number(seed), "--moves", QString::number(moves)},
        environment);
    TScreenCopy copy;
    ASSERT_TRUE(WaitFor([&] {
      return LocateBoardOnScreen(*FScreen, copy).Status == TLocateStatus::Found;
    })) << "mutter never showed the game's board";
  }

  // Presses Go with the space bar: Go has the focus in the player's window,
  // which then goes away. Where `confirm`, a key lost on a busy machine, seen
  // by a screen that stays as it was, is pressed again: a press that did reach
  // Go would only start a second run after the first.
  void PressGo(bool confirm = true) {
    const std::vector<std::uint32_t> shown = confirm ? Whole() : std::vector<std::uint32_t>{};
    for (int attempt = 0; attempt < 3; ++attempt) {
      // Mutter makes the session's keyboard on its first key, and the window
      // takes a new keyboard in on its next round trip: a key before then is
      // lost.
      FUser->Session.PressKey(ShiftKeysym, true);
      FUser->Session.PressKey(ShiftKeysym, false);
      WaitFor([] { return false; }, 300);
      FUser->Session.PressKey(SpaceKeysym, true);
      FUser->Session.PressKey(SpaceKeysym, false);
      if (!confirm || WaitFor([&] { return Whole() != shown; }, 3000)) return;
    }
    ADD_FAILURE() << "Go never took the space bar";
  }

  // Returns the whole monitor as it shows now.
  std::vector<std::uint32_t> Whole() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(FScreen->Width()) *
                                      FScreen->Height());
    FScreen->CopyRect({0, 0, FScreen->Width(), FScreen->Height()}, pixels.data(), FScreen->Width());
    return pixels;
  }

  // Returns whether the game took `count` presses within a run's pace.
  bool WaitForGameClicks(std::size_t count) {
    return WaitFor([&] { return GameLines("click ").size() >= count || !FPlayer->Running(); });
  }

  std::vector<std::string> GameLines(const std::string& start) {
    return LinesStarting(FGame->Output().toStdString(), start);
  }

  std::string PlayerOutput() { return FPlayer->Output().toStdString(); }

  // Ends the piece of the session whose pid run-with-mutter.sh put in `variable`.
  static void EndPiece(const char* variable, int signal) {
    const char* pid = std::getenv(variable);
    ASSERT_NE(pid, nullptr) << variable << " is not set";
    ASSERT_EQ(kill(static_cast<pid_t>(std::atol(pid)), signal), 0) << variable << "=" << pid;
  }

  std::shared_ptr<TGnomeDesktop> FUser;
  std::unique_ptr<TGnomeScreen> FScreen;
  std::unique_ptr<TProgram> FGame;
  std::unique_ptr<TProgram> FPlayer;
};

// What the user does with the session during a run: nothing of it moves the
// pointer, so nothing of it may stop the run or spoil its reading.
enum class TDisturbance { None, ScrollAfterClickTwo, KeyBursts };

struct TPlayCase {
  const char* Name;
  TDisturbance Disturbance;
  int Seed;
};

class GnomeUndisturbedPlayTest : public GnomePlayTest,
                                 public ::testing::WithParamInterface<TPlayCase> {};

TEST_P(GnomeUndisturbedPlayTest, PlaysEveryMoveWithoutAFalseStop) {
  const TPlayCase& c = GetParam();
  constexpr int Moves = 3;
  ASSERT_NO_FATAL_FAILURE(StartGame(c.Seed, Moves));
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  PressGo();
  ASSERT_TRUE(FPlayer->WaitForLine("board at")) << "Go started no run; the player wrote:\n"
                                                << PlayerOutput() << FPlayer->Errors();
  // A session of its own, as a second remote desktop client would have.
  std::optional<TGnomeDesktop> other;
  if (c.Disturbance == TDisturbance::ScrollAfterClickTwo) {
    other.emplace();
    ASSERT_TRUE(WaitForGameClicks(2));
    other->Session.Scroll(1);
  }
  int bursts = 0;
  const bool ended = WaitFor(
      [&] {
        if (c.Disturbance == TDisturbance::KeyBursts && GameLines("click ").size() > bursts * 2u) {
          ++bursts;
          for (std::uint32_t keysym : {0x61u, 0x73u, 0x64u, 0xFFE1u}) {
            FUser->Session.PressKey(keysym, true);
            FUser->Session.PressKey(keysym, false);
          }
        }
        return !GameLines("game over").empty() ||
               PlayerOutput().find("Stopped") != std::string::npos;
      },
      120000);
  EXPECT_TRUE(ended) << "the play never ended";
  EXPECT_EQ(GameLines("game over"), std::vector<std::string>{"game over good 3 failed 0"})
      << "the player wrote:\n"
      << PlayerOutput();
  EXPECT_EQ(PlayerOutput().find("Stopped"), std::string::npos) << PlayerOutput();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GnomeUndisturbedPlayTest,
    ::testing::Values(TPlayCase{"GoOnly", TDisturbance::None, 7},
                      TPlayCase{"ScrollAfterClickTwo", TDisturbance::ScrollAfterClickTwo, 7},
                      TPlayCase{"KeyBursts", TDisturbance::KeyBursts, 7}),
    [](const ::testing::TestParamInfo<TPlayCase>& param) { return param.param.Name; });

// Go with no game in sight: the run looks at the whole monitor, and once more
// when the monitor has settled, says that it found no board, clicks nothing,
// and the player goes on.
TEST_F(GnomePlayTest, GoWithNoGameInSightSaysSoAndClicksNothing) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  PressGo();
  ASSERT_TRUE(FPlayer->WaitForLine(NoBoardFoundText)) << "the player wrote:\n"
                                                      << PlayerOutput() << FPlayer->Errors();
  EXPECT_EQ(PlayerOutput().find("board at"), std::string::npos) << PlayerOutput();
  WaitFor([] { return false; }, 1000);
  EXPECT_TRUE(FPlayer->Running()) << FPlayer->Errors();
}

// A piece of the session ended under the player, with signal `Signal`, idle
// (`ClicksBefore` 0: Go is pressed after it) or once the game has taken that
// many presses.
struct TLossCase {
  const char* Name;
  const char* PidVariable;
  int Signal;
  int ClicksBefore;
  // The start of the one line the player must end with.
  std::string Line;
  // Whether the run's log must hold the line too: a lost screen cast ends the
  // run as any error of a run does, while a lost compositor takes the window.
  bool Logged;
};

void PrintTo(const TLossCase& c, std::ostream* out) { *out << c.Name; }

class GnomeLostPieceTest : public GnomePlayTest, public ::testing::WithParamInterface<TLossCase> {};

TEST_P(GnomeLostPieceTest, ThePlayerEndsWithOneLineOfItsOwnAndStatusOne) {
  const TLossCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartGame(5, 8));
  ASSERT_NO_FATAL_FAILURE(StartPlayer());
  if (c.ClicksBefore == 0) {
    EndPiece(c.PidVariable, c.Signal);
    // Long enough for PipeWire to take the stream's link away, the test's
    // own included: the screen cannot confirm the press.
    WaitFor([] { return false; }, 1000);
  }
  PressGo(c.ClicksBefore > 0);
  if (c.ClicksBefore > 0) {
    ASSERT_TRUE(WaitForGameClicks(c.ClicksBefore)) << PlayerOutput();
    EndPiece(c.PidVariable, c.Signal);
  }
  const std::optional<int> status = FPlayer->ExitCode();
  const std::string errors = FPlayer->Errors();
  EXPECT_EQ(status, 1) << "the player did not end, or crashed; it wrote:\n"
                       << PlayerOutput() << errors;
  EXPECT_EQ(errors.rfind(c.Line, 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  if (c.Logged) {
    EXPECT_EQ(LinesStarting(PlayerOutput(), errors.substr(0, errors.size() - 1)).size(), 1u)
        << "the log lacks the line; it holds:\n"
        << PlayerOutput();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GnomeLostPieceTest,
    ::testing::Values(TLossCase{"WirePlumberBeforeGo", "TILEPLAYER_WIREPLUMBER_PID", SIGKILL, 0,
                                "tileplayer: the screen cast's PipeWire stream lost its link",
                                true},
                      TLossCase{"WirePlumberAfterClickTwo", "TILEPLAYER_WIREPLUMBER_PID", SIGKILL,
                                2, "tileplayer: the screen cast's PipeWire stream lost its link",
                                true},
                      TLossCase{"PipeWireAfterClickTwo", "TILEPLAYER_PIPEWIRE_PID", SIGKILL, 2,
                                "tileplayer: the screen cast's PipeWire stream", true},
                      TLossCase{"MutterKilledAfterClickTwo", "TILEPLAYER_MUTTER_PID", SIGKILL, 2,
                                "tileplayer: lost the connection to the Wayland compositor", false},
                      // mutter told to end closes the screen cast before its
                      // socket, or hangs with the session open: either line.
                      TLossCase{"MutterTerminatedAfterClickTwo", "TILEPLAYER_MUTTER_PID", SIGTERM,
                                2, "tileplayer: ", false}),
    [](const ::testing::TestParamInfo<TLossCase>& param) { return param.param.Name; });

}  // namespace
}  // namespace tileplayer::test

// The test speaks no Wayland itself, so that it outlives a compositor it ends:
// the session bus's signals need only a core application's loop.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
