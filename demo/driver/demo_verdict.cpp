/*
 * Judges a finished play from its record and outcome, and words the result for the user.
 * PlayFaults collects faults in a fixed order: how the watch ended, lines of no known form, the
 * player's search for the board, the game's own word on its place, and last the checks of the
 * chosen mode. SummaryLines prints that list and derives the result line from whether it is empty.
 * Neither changes what it is given, so the record and outcome must be complete before the first
 * call.
 */
#include "demo_verdict.h"

#include <cstdio>
#include <variant>

#include "play_checks.h"
#include "player_lines.h"
#include "run_constants.h"
#include "screen_points.h"

namespace tiledemo {

namespace {

std::string Seconds(double seconds) {
  char text[32] = {};
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

// Returns what is wrong with the player's word on where the board is, for a
// player that looked for it on Go; `hidden` when the board was put out of sight.
std::optional<std::string> SearchFault(const TPlayOutcome& outcome, bool hidden) {
  // A player that did not search on Go has nothing to answer for here, even if it wrote a find
  // line at the start of the play.
  if (!outcome.SearchedOnGo) return std::nullopt;
  if (!outcome.FindLine) return "the player never said where the board is";
  const std::string& line = *outcome.FindLine;
  if (hidden) {
    if (line == tileplayer::NoBoardFoundText) return std::nullopt;
    return "the board was hidden, but the player said \"" + line + "\"";
  }
  // Empty when the desktop cannot tell where the board lies; the player's line can then be checked
  // for its form but not for its position.
  const auto& shown = outcome.BoardShownAt;
  const std::string where =
      shown ? outcome.ShowerName + " shows the board at " + PointText(*shown) : "";
  if (line == tileplayer::NoBoardFoundText)
    return shown ? "the player found no board; " + where
                 : "the player found no board on " + outcome.ShowerName + "'s screen";
  // The player's "board at X Y" has the form of the game's own line, so the same parser reads it;
  // `at` is null for any other event or form.
  const auto event = ParseGameLine(line);
  const auto* at = event ? std::get_if<TBoardAt>(&*event) : nullptr;
  if (at == nullptr && !shown)
    return "the player said \"" + line + "\" of its search for the board";
  // With the board shown at 100,80, "board at 100 80" passes, while "board at 101 80" is a fault:
  // the match is exact, with no tolerance.
  if (shown && (at == nullptr || TPoint{at->X, at->Y} != *shown))
    return "the player said \"" + line + "\"; " + where;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> PlayFaults(const TDemoOptions& options, const TPlayOutcome& outcome,
                                    const TPlayRecord& record) {
  std::vector<std::string> faults;
  if (outcome.NoFirstPass) faults.push_back("the player wrote nothing after Go was pressed");
  if (outcome.TimedOut)
    faults.push_back("the player had not stopped " + std::to_string(options.TimeoutSeconds) +
                     " s after Go was pressed");
  // Both endings are noted before the demo stops the programs, so a value here means the program
  // ended without being told to.
  if (outcome.PlayerEnded)
    faults.push_back("tileplayer ended by itself (" + *outcome.PlayerEnded + ")");
  if (outcome.GameEnded) faults.push_back("tilegame ended by itself (" + *outcome.GameEnded + ")");
  for (const std::string& line : record.UnknownGameLines)
    faults.push_back("tilegame wrote a line of no known form: \"" + line + "\"");
  if (const auto fault = SearchFault(outcome, options.HideBoard)) faults.push_back(*fault);
  // Where the desktop can tell where the board lies, the game must say the same.
  if (const auto said = record.BoardAt();
      said && outcome.BoardShownAt && TPoint{said->X, said->Y} != *outcome.BoardShownAt)
    faults.push_back("tilegame said its board is at " + PointText({said->X, said->Y}) + ", but " +
                     outcome.ShowerName + " shows it at " + PointText(*outcome.BoardShownAt));
  // Returns before the mode checks, since ExpectMoves or MovePointerAfterMoves would ask for good
  // moves that a hidden board cannot give.
  if (options.HideBoard) {
    // Nothing to play: what counts is that nothing was clicked.
    if (const auto clicks = record.Clicks(); !clicks.empty())
      faults.push_back("the game got " + std::to_string(clicks.size()) +
                       " clicks with no board on the screen");
    if (!PlayerPasses(record.Player).empty())
      faults.push_back("the player read a board with none on the screen");
    return faults;
  }

  const int slackMs = outcome.StampSlackMs;
  const TPlayPace pace{options.Fast, options.AnimateMs};
  // ExpectMoves wins when both modes are set. The plain check takes neither slack nor pace, so
  // those two matter only to the strict and failsafe checks.
  const std::vector<std::string> checked =
      options.ExpectMoves ? CheckFullPlay(record, *options.ExpectMoves, slackMs, pace)
      : options.MovePointerAfterMoves
          ? CheckStopByPointer(record, *options.MovePointerAfterMoves, slackMs, pace)
          : CheckPlainPlay(record);
  faults.insert(faults.end(), checked.begin(), checked.end());
  return faults;
}

std::vector<std::string> SummaryLines(const TPlayRecord& record, const TPlayOutcome& outcome,
                                      const std::filesystem::path& shots,
                                      const std::vector<std::string>& faults) {
  // The two picture names must match those the play saves its screenshots under; they are not
  // looked up on disk.
  std::vector<std::string> lines{
      "---- summary ----",
      "good moves " + std::to_string(record.GoodMoves().size()) + ", failed moves " +
          std::to_string(record.FailedMoves()) + ", player passes " +
          std::to_string(PlayerPasses(record.Player).size()) + ", play time " +
          Seconds(outcome.PlaySeconds) +
          (outcome.NoFirstPass || outcome.TimedOut ? " (from Go until the demo gave up)"
                                                   : " (from Go to the player's stop)") +
          (outcome.GameOverSeconds
               ? ", game over " + Seconds(*outcome.GameOverSeconds) + " after Go"
               : std::string()),
      "screenshots: " + (shots / "start.png").string() + ", " + (shots / "end.png").string()};
  for (const std::string& fault : faults) lines.push_back("FAULT: " + fault);
  // No faults give "result: ok", one gives "result: failed, 1 fault" and two give "result: failed,
  // 2 faults".
  lines.push_back(faults.empty() ? "result: ok"
                                 : "result: failed, " + std::to_string(faults.size()) +
                                       (faults.size() == 1 ? " fault" : " faults"));
  return lines;
}

}  // namespace tiledemo
