// The checks that judge an end-to-end play must catch each kind of fault a
// broken player could make; a lenient check would let every play pass. The
// transcripts here are text as both programs write it, so the line readers
// take part too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_verdict.h"
#include "game_lines.h"
#include "play_checks.h"
#include "player_lines.h"

namespace tiledemo {
namespace {

constexpr std::uint64_t FirstPress = 5000;

// What both programs write during a play, before it is read.
struct TTranscript {
  std::vector<std::string> Game;
  std::vector<std::string> Player;
};

std::string ClickLine(TTile tile, std::uint64_t time) {
  return "click " + std::to_string(tileplayer::CellCenter(tile.Column)) + " " +
         std::to_string(tileplayer::CellCenter(tile.Row)) + " " + std::to_string(tile.Column) +
         " " + std::to_string(tile.Row) + " " + std::to_string(time);
}

void AddPass(TTranscript& t, const TTileRect& move) {
  for (int row = 0; row < GridSize; ++row) t.Player.push_back(" 67 33 17 150 67 33 17 150 67 33");
  t.Player.push_back(RectText(move));
}

// The lines of a play that clicks each of `moves` as it should, waiting
// exactly the shortest gaps, `moveGapMs` after a move's last click; the game
// reports each move good.
TTranscript MovesPlayed(const std::vector<TTileRect>& moves,
                        int moveGapMs = tileplayer::MoveWaitMs) {
  TTranscript t;
  t.Game.push_back("board at 333 305");
  std::uint64_t time = FirstPress;
  for (const TTileRect& m : moves) {
    AddPass(t, m);
    const TTile corners[] = {
        {m.Left, m.Top}, {m.Right, m.Top}, {m.Left, m.Bottom}, {m.Right, m.Bottom}};
    for (int i = 0; i < 4; ++i) {
      t.Game.push_back(ClickLine(corners[i], time));
      time += i < 3 ? tileplayer::ClickGapMs : moveGapMs;
    }
    t.Game.push_back("move ok " + RectText(m));
  }
  return t;
}

TTranscript FullPlay(const std::vector<TTileRect>& moves, int moveGapMs = tileplayer::MoveWaitMs) {
  TTranscript t = MovesPlayed(moves, moveGapMs);
  t.Game.push_back("game over good " + std::to_string(moves.size()) + " failed 0");
  for (int row = 0; row < GridSize; ++row) t.Player.push_back(GrayRowLine);
  return t;
}

TPlayRecord Read(const TTranscript& t) {
  TPlayRecord record;
  for (const std::string& line : t.Game) {
    const auto event = ParseGameLine(line);
    EXPECT_TRUE(event.has_value()) << line;
    if (event) record.Game.push_back(*event);
  }
  record.Player = t.Player;
  return record;
}

const std::vector<TTileRect> ThreeMoves{{2, 3, 5, 6}, {1, 1, 10, 10}, {7, 2, 8, 4}};

// Index of click `n` (1-based) of move `move` (1-based) among the game lines
// of MovesPlayed: the board line, then five lines per move.
std::size_t ClickLineIndex(int move, int n) {
  return 1 + static_cast<std::size_t>(move - 1) * 5 + static_cast<std::size_t>(n - 1);
}

bool Mentions(const std::vector<std::string>& faults, const std::string& text) {
  for (const std::string& fault : faults) {
    if (fault.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(FullPlayCheck, PassesAFaultlessPlayWithTheShortestWaits) {
  EXPECT_EQ(CheckFullPlay(Read(FullPlay(ThreeMoves)), 3), std::vector<std::string>{});
}

TEST(FullPlayCheck, CatchesClicksOffTheChosenCorners) {
  TTranscript t = FullPlay(ThreeMoves);
  // Move 2's top-right corner is 10,1; a click one tile off, and one between tiles.
  t.Game[ClickLineIndex(2, 2)] = "click 331 19 9 1 " + std::to_string(FirstPress + 3300);
  t.Game[ClickLineIndex(3, 4)] = "click 290 140 - - " + std::to_string(FirstPress + 6800);
  const auto faults = CheckFullPlay(Read(t), 3);
  EXPECT_TRUE(
      Mentions(faults, "click 6 (move 2, top-right corner of 1 1 10 10) landed on tile 9,1"))
      << ::testing::PrintToString(faults);
  EXPECT_TRUE(
      Mentions(faults, "click 12 (move 3, bottom-right corner of 7 2 8 4) landed on no tile"))
      << ::testing::PrintToString(faults);
  EXPECT_EQ(faults.size(), 2U) << ::testing::PrintToString(faults);
}

TEST(FullPlayCheck, CatchesCornersClickedInAnotherOrder) {
  TTranscript t = FullPlay(ThreeMoves);
  // Top-right and bottom-left swapped, as a player reading its corners wrongly would.
  std::swap(t.Game[ClickLineIndex(1, 2)], t.Game[ClickLineIndex(1, 3)]);
  const auto faults = CheckFullPlay(Read(t), 3);
  EXPECT_TRUE(Mentions(faults, "click 2 (move 1, top-right corner"))
      << ::testing::PrintToString(faults);
  EXPECT_TRUE(Mentions(faults, "click 3 (move 1, bottom-left corner"))
      << ::testing::PrintToString(faults);
}

TEST(FullPlayCheck, CatchesWaitsShorterThanThePlayersGaps) {
  TTranscript t = FullPlay(ThreeMoves);
  // Click 3 one ms early (199 ms after click 2), and move 3 starting one ms early.
  t.Game[ClickLineIndex(1, 3)] = ClickLine({2, 6}, FirstPress + 399);
  const std::uint64_t move2End = FirstPress + 3 * 200 + 2500 + 3 * 200;
  t.Game[ClickLineIndex(3, 1)] = ClickLine({7, 2}, move2End + 2499);
  const auto faults = CheckFullPlay(Read(t), 3);
  EXPECT_TRUE(Mentions(faults, "click 3 came 199 ms after click 2"))
      << ::testing::PrintToString(faults);
  EXPECT_TRUE(Mentions(faults, "click 9 came 2499 ms after click 8"))
      << ::testing::PrintToString(faults);
}

TEST(FullPlayCheck, SparesOnlyTheGivenSlackOfTheGaps) {
  // Press times stamped on arrival: 3 ms short within a move, 15 ms short
  // between moves; then a wait 21 ms short, which no slack of 20 ms covers.
  TTranscript t = FullPlay(ThreeMoves);
  t.Game[ClickLineIndex(1, 3)] = ClickLine({2, 6}, FirstPress + 397);
  const std::uint64_t move2End = FirstPress + 3 * 200 + 2500 + 3 * 200;
  t.Game[ClickLineIndex(3, 1)] = ClickLine({7, 2}, move2End + 2485);
  EXPECT_EQ(CheckFullPlay(Read(t), 3, 20), std::vector<std::string>{});
  EXPECT_EQ(CheckFullPlay(Read(t), 3).size(), 2U);
  t.Game[ClickLineIndex(2, 2)] = ClickLine({10, 1}, FirstPress + 3 * 200 + 2500 + 179);
  const auto faults = CheckFullPlay(Read(t), 3, 20);
  EXPECT_TRUE(Mentions(faults,
                       "click 6 came 179 ms after click 5; at least 200 ms are due "
                       "between the clicks of a move (20 ms spared)"))
      << ::testing::PrintToString(faults);
  EXPECT_EQ(faults.size(), 1U) << ::testing::PrintToString(faults);
}

TEST(FullPlayCheck, CatchesAClickAfterTheEndAndAFailedMove) {
  TTranscript late = FullPlay(ThreeMoves);
  late.Game.push_back(ClickLine({3, 3}, FirstPress + 20000));
  EXPECT_TRUE(Mentions(CheckFullPlay(Read(late), 3), "1 clicks reached the game after its end"));

  TTranscript failed = FullPlay(ThreeMoves);
  failed.Game[ClickLineIndex(2, 4) + 1] = "move failed";
  failed.Game.back() = "game over good 2 failed 1";
  const auto faults = CheckFullPlay(Read(failed), 3);
  EXPECT_TRUE(Mentions(faults, "the game ended with 2 good and 1 failed moves"));
  EXPECT_TRUE(Mentions(faults, "judged 1 moves failed"));
}

TEST(FullPlayCheck, CatchesAPlayThatDidNotEnd) {
  TTranscript t = MovesPlayed(ThreeMoves);
  const auto faults = CheckFullPlay(Read(t), 3);
  EXPECT_TRUE(Mentions(faults, "the game never reported its end"));
  EXPECT_TRUE(Mentions(faults, "does not end with the ten rows of the grey board"));
}

TEST(FullPlayCheck, CatchesAPlayerOutputOfTheWrongShape) {
  // A pass that read a 0 on a coloured board, as a misaligned capture would,
  // ends the run early with rows that are not grey.
  TTranscript early = FullPlay(ThreeMoves);
  early.Player.resize(22);
  for (int row = 0; row < GridSize; ++row)
    early.Player.push_back(" 67 0 17 150 67 33 17 150 67 33");
  auto faults = CheckFullPlay(Read(early), 3);
  EXPECT_TRUE(Mentions(faults, "the player wrote 32 lines")) << ::testing::PrintToString(faults);
  EXPECT_TRUE(Mentions(faults, "does not end with the ten rows of the grey board"));

  // Rows must hold each value after exactly one blank.
  TTranscript unblanked = FullPlay(ThreeMoves);
  unblanked.Player[13] = "67 33 17 150 67 33 17 150 67 33";
  faults = CheckFullPlay(Read(unblanked), 3);
  EXPECT_TRUE(Mentions(faults, "player line 14 is \"67 33")) << ::testing::PrintToString(faults);

  TTranscript missingRectangle = FullPlay(ThreeMoves);
  missingRectangle.Player.erase(missingRectangle.Player.begin() + 21);
  faults = CheckFullPlay(Read(missingRectangle), 3);
  EXPECT_TRUE(Mentions(faults, "call for 8")) << ::testing::PrintToString(faults);
}

TEST(FullPlayCheck, CatchesAScoredMoveOtherThanTheChosenRectangle) {
  TTranscript t = FullPlay(ThreeMoves);
  t.Game[ClickLineIndex(1, 4) + 1] = "move ok 2 3 5 7";
  EXPECT_TRUE(Mentions(CheckFullPlay(Read(t), 3),
                       "move 1: the game scored 2 3 5 7 but the player chose 2 3 5 6"));
}

// A play in the fast pace against a game that animates its moves for 400 ms:
// the player's line first, each move as soon after the last as the animation
// and a still board allow.
constexpr TPlayPace FastPace{true, 400};

TTranscript FastPlay() {
  TTranscript t = FullPlay(ThreeMoves, 400 + tileplayer::SettleMs);
  t.Player.insert(t.Player.begin(), tileplayer::PlayingFastText);
  return t;
}

TEST(FullPlayCheck, TakesTheFastPacesWaitsButNoMoveBeforeTheBoardHasSettled) {
  EXPECT_EQ(CheckFullPlay(Read(FastPlay()), 3, 0, FastPace), std::vector<std::string>{});

  // Move 3 one ms before the board has stood still for SettleMs after move 2's
  // animation.
  TTranscript early = FastPlay();
  const std::uint64_t move2End = FirstPress + 3 * 200 + 550 + 3 * 200;
  early.Game[ClickLineIndex(3, 1)] = ClickLine({7, 2}, move2End + 549);
  auto faults = CheckFullPlay(Read(early), 3, 0, FastPace);
  EXPECT_TRUE(Mentions(faults,
                       "click 9 came 549 ms after click 8; at least 550 ms are due after a "
                       "move's last click in the fast pace (the game's 400 ms animation, then "
                       "150 ms of a still board)"))
      << ::testing::PrintToString(faults);
  EXPECT_EQ(faults.size(), 1U) << ::testing::PrintToString(faults);

  // The same play judged in the steady pace: every move came early, and the
  // player said it played fast.
  faults = CheckFullPlay(Read(FastPlay()), 3);
  EXPECT_TRUE(Mentions(faults, "click 5 came 550 ms after click 4"))
      << ::testing::PrintToString(faults);
  EXPECT_TRUE(Mentions(faults, "though it was not started with --fast"))
      << ::testing::PrintToString(faults);
}

TEST(FullPlayCheck, WantsTheFastPacesLineOnceAsTheRunStarts) {
  TTranscript missing = FastPlay();
  missing.Player.erase(missing.Player.begin());
  EXPECT_TRUE(
      Mentions(CheckFullPlay(Read(missing), 3, 0, FastPace), "does not start with \"Playing fast"));

  TTranscript twice = FastPlay();
  twice.Player.insert(twice.Player.begin() + 12, tileplayer::PlayingFastText);
  const auto faults = CheckFullPlay(Read(twice), 3, 0, FastPace);
  EXPECT_TRUE(Mentions(faults, "2 times; once, as its one run starts, is due"))
      << ::testing::PrintToString(faults);
  EXPECT_EQ(faults.size(), 1U) << ::testing::PrintToString(faults);
}

// A play stopped by the pointer after two moves: the demo moved it once the
// second good move came in.
TPlayRecord StoppedAfterTwo(TTranscript t) {
  TPlayRecord record = Read(t);
  record.PointerMovedAfter = 1 + 2 * 5;
  return record;
}

TTranscript TwoMovesThenStop() {
  TTranscript t = MovesPlayed({{2, 3, 5, 6}, {1, 1, 10, 10}});
  t.Player.push_back(tileplayer::PointerMovedText);
  return t;
}

TEST(StopByPointerCheck, PassesAStopRightAfterThePointerMoved) {
  EXPECT_EQ(CheckStopByPointer(StoppedAfterTwo(TwoMovesThenStop()), 2), std::vector<std::string>{});
}

TEST(StopByPointerCheck, PassesAFastStopRightAfterThePointerMoved) {
  TTranscript t = MovesPlayed({{2, 3, 5, 6}, {1, 1, 10, 10}}, 400 + tileplayer::SettleMs);
  t.Player.insert(t.Player.begin(), tileplayer::PlayingFastText);
  t.Player.push_back(tileplayer::PointerMovedText);
  EXPECT_EQ(CheckStopByPointer(StoppedAfterTwo(t), 2, 0, FastPace), std::vector<std::string>{});
}

TEST(StopByPointerCheck, CatchesAPlayerThatKeptClicking) {
  TTranscript t = TwoMovesThenStop();
  t.Player.pop_back();
  AddPass(t, {7, 2, 8, 4});
  t.Game.push_back(ClickLine({7, 2}, FirstPress + 10000));
  const auto faults = CheckStopByPointer(StoppedAfterTwo(t), 2);
  EXPECT_TRUE(Mentions(faults, "1 clicks reached the game after the pointer was moved away"));
  EXPECT_TRUE(Mentions(faults, "the player never wrote \"Stopped:"));
}

TEST(StopByPointerCheck, CatchesAStopThatCameLateOrNever) {
  // A pass read after the pointer moved, before the stop: the check came too late.
  TTranscript late = TwoMovesThenStop();
  late.Player.pop_back();
  for (int row = 0; row < GridSize; ++row)
    late.Player.push_back(" 67 33 17 150 67 33 17 150 67 33");
  late.Player.push_back(tileplayer::PointerMovedText);
  EXPECT_TRUE(Mentions(CheckStopByPointer(StoppedAfterTwo(late), 2), "the player wrote 33 lines"));

  TPlayRecord never = Read(TwoMovesThenStop());
  EXPECT_TRUE(Mentions(CheckStopByPointer(never, 2), "the pointer was never moved away"));
}

TEST(GameLines, ReadsEveryEventAndRejectsOtherLines) {
  const auto click = ParseGameLine("click 200 19 - - 123456");
  ASSERT_TRUE(click.has_value());
  EXPECT_FALSE(std::get<TGameClick>(*click).Tile.has_value());
  EXPECT_EQ(std::get<TGameClick>(*click).Time, 123456U);
  const auto over = ParseGameLine("game over good 4 failed 1");
  ASSERT_TRUE(over.has_value());
  EXPECT_EQ(std::get<TGameOver>(*over).Failed, 1);
  EXPECT_FALSE(ParseGameLine("move ok 0 1 2 3").has_value());
  EXPECT_FALSE(ParseGameLine("click 1 2 3 4").has_value());
  EXPECT_FALSE(ParseGameLine("board at 1 2 3").has_value());
}

// A player that finds the board on Go is judged on its word against where the
// desktop shows the board, where the desktop can tell, and on its form alone
// where it cannot.
TEST(PlayVerdict, JudgesTheSearchOnGoAgainstWhatTheDesktopShows) {
  struct TCase {
    const char* Name;
    std::optional<std::string> FindLine;
    std::optional<tileplayer::TPoint> Shown;
    bool Hidden;
    // The fault expected among the play's faults; empty for none about the search.
    std::string Fault;
  };
  const tileplayer::TPoint shown{40, 160};
  const std::vector<TCase> cases{
      {"found where shown", "board at 40 160", shown, false, ""},
      {"found elsewhere", "board at 41 160", shown, false,
       "the player said \"board at 41 160\"; sway shows the board at 40,160"},
      {"found none", "no board found", shown, false,
       "the player found no board; sway shows the board at 40,160"},
      {"never said", std::nullopt, shown, false, "the player never said where the board is"},
      {"hidden, none found", "no board found", shown, true, ""},
      {"hidden, yet found", "board at 40 160", shown, true,
       "the board was hidden, but the player said \"board at 40 160\""},
      {"unknown place, found", "board at 7 9", std::nullopt, false, ""},
      {"unknown place, none found", "no board found", std::nullopt, false,
       "the player found no board on sway's screen"},
      {"unknown place, odd word", "board at 7", std::nullopt, false,
       "the player said \"board at 7\" of its search for the board"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDemoOptions options;
    options.HideBoard = c.Hidden;
    TPlayOutcome outcome;
    outcome.SearchedOnGo = true;
    outcome.FindLine = c.FindLine;
    outcome.BoardShownAt = c.Shown;
    outcome.ShowerName = "sway";
    const auto faults = PlayFaults(options, outcome, TPlayRecord{});
    if (c.Fault.empty()) {
      EXPECT_FALSE(Mentions(faults, "the player said") || Mentions(faults, "found no board") ||
                   Mentions(faults, "never said") || Mentions(faults, "hidden"))
          << ::testing::PrintToString(faults);
    } else {
      EXPECT_TRUE(Mentions(faults, c.Fault)) << ::testing::PrintToString(faults);
    }
  }
}

// The game's own word on its board must match the desktop's, where it can tell.
TEST(PlayVerdict, CatchesAGameThatSaysItsBoardLiesElsewhere) {
  TPlayRecord record;
  record.Game.push_back(TBoardAt{40, 161});
  TPlayOutcome outcome;
  outcome.BoardShownAt = tileplayer::TPoint{40, 160};
  outcome.ShowerName = "sway";
  EXPECT_TRUE(Mentions(PlayFaults(TDemoOptions{}, outcome, record),
                       "tilegame said its board is at 40,161, but sway shows it at 40,160"));
  outcome.BoardShownAt.reset();
  EXPECT_FALSE(Mentions(PlayFaults(TDemoOptions{}, outcome, record), "tilegame said"));
}

}  // namespace
}  // namespace tiledemo
