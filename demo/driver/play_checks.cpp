/*
 * Judges a finished play by comparing the game's events with the player's lines, and collects a
 * message for each fault found rather than stopping at the first check that fails. The three
 * public checks share the helpers above them, which work by position: rectangle k of the player
 * belongs to clicks 4k to 4k+3 and to good move k, counting from 0. A limit on the number of
 * events splits the game's record into the part before the end, or before the pointer was moved
 * away, and the part after it, where no click is allowed.
 */
#include "play_checks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "player_lines.h"

namespace tiledemo {

namespace {

using TFaults = std::vector<std::string>;

constexpr std::array<const char*, 4> CornerNames{"top-left", "top-right", "bottom-left",
                                                 "bottom-right"};

// The order is the one in which clicks are expected and must match CornerNames, since both are
// indexed by i % 4.
std::array<TTile, 4> Corners(const TTileRect& r) {
  return {TTile{r.Left, r.Top}, TTile{r.Right, r.Top}, TTile{r.Left, r.Bottom},
          TTile{r.Right, r.Bottom}};
}

std::string N(std::size_t count) { return std::to_string(count); }

std::string ClickText(const TGameClick& click) {
  const std::string tile = click.Tile ? "tile " + TileText(*click.Tile) : "no tile";
  return tile + " (board pixel " + std::to_string(click.X) + "," + std::to_string(click.Y) + ")";
}

// Each click against the corner the player's rectangle lines call for, in order.
void CheckClickTargets(const std::vector<TGameClick>& clicks,
                       const std::vector<TTileRect>& rectangles, TFaults& faults) {
  // The loop below stops at the shorter list, so a missing or surplus click shows up only in this
  // count.
  if (clicks.size() != rectangles.size() * 4)
    faults.push_back("the game saw " + N(clicks.size()) + " clicks, but the player's " +
                     N(rectangles.size()) + " rectangle lines call for " +
                     N(rectangles.size() * 4));
  for (std::size_t i = 0; i < clicks.size() && i / 4 < rectangles.size(); ++i) {
    // For i = 6, the seventh click, i / 4 is 1 and i % 4 is 2: the bottom-left corner of the
    // second rectangle.
    const TTile wanted = Corners(rectangles[i / 4])[i % 4];
    // A click that hit no tile has an empty Tile, which never equals the wanted one, so it is
    // reported too.
    if (clicks[i].Tile == wanted) continue;
    faults.push_back("click " + N(i + 1) + " (move " + N(i / 4 + 1) + ", " + CornerNames[i % 4] +
                     " corner of " + RectText(rectangles[i / 4]) + ") landed on " +
                     ClickText(clicks[i]) + " instead of tile " + TileText(wanted));
  }
}

// The player's waits, measured by the window system's own press times, which
// may fall short of them by `slackMs`.
void CheckClickGaps(const std::vector<TGameClick>& clicks, int slackMs, const TPlayPace& pace,
                    TFaults& faults) {
  const std::string afterMove =
      pace.Fast ? "after a move's last click in the fast pace (the game's " +
                      std::to_string(pace.AnimateMs) + " ms animation, then " +
                      std::to_string(tileplayer::SettleMs) + " ms of a still board)"
                : "after a move's last click";
  // Starts at 1 because each click is measured against the one before it. Index 4 is the first
  // click of the second move, so its gap is the wait between moves; indexes 1 to 3 are gaps within
  // a move.
  for (std::size_t i = 1; i < clicks.size(); ++i) {
    const bool sameMove = i % 4 != 0;
    // The slack lowers the bar, and the message adds it back to name the full wait. With 100 ms
    // due and 20 ms of slack, a gap of 85 ms passes, while one of 75 ms is reported as falling
    // short of 100 ms with 20 ms spared.
    const std::int64_t least =
        (sameMove ? tileplayer::ClickGapMs : pace.LeastMoveGapMs()) - slackMs;
    // Both times are widened to a signed type first, so a click stamped earlier than its
    // predecessor gives a negative gap and is reported, instead of wrapping round to a huge one.
    const std::int64_t gap =
        static_cast<std::int64_t>(clicks[i].Time) - static_cast<std::int64_t>(clicks[i - 1].Time);
    if (gap >= least) continue;
    faults.push_back("click " + N(i + 1) + " came " + std::to_string(gap) + " ms after click " +
                     N(i) + "; at least " + std::to_string(least + slackMs) + " ms are due " +
                     (sameMove ? "between the clicks of a move" : afterMove) +
                     (slackMs > 0 ? " (" + std::to_string(slackMs) + " ms spared)" : ""));
  }
}

// The game's good moves against the rectangles the player chose for them.
void CheckMovesMatch(const std::vector<TTileRect>& good, const std::vector<TTileRect>& chosen,
                     TFaults& faults) {
  // Compares only the moves both lists have; differing lengths are left to the checks on the
  // number of moves and clicks.
  for (std::size_t i = 0; i < std::min(good.size(), chosen.size()); ++i) {
    if (good[i] == chosen[i]) continue;
    faults.push_back("move " + N(i + 1) + ": the game scored " + RectText(good[i]) +
                     " but the player chose " + RectText(chosen[i]));
  }
}

// Notes the first of the player's first `passes` passes that is not ten board
// rows and one rectangle line.
void CheckPassLines(const std::vector<std::string>& lines, int passes, TFaults& faults) {
  // A pass takes 11 lines, so two passes cover indexes 0 to 21, with rectangles due at 10 and 21.
  // Output that is too short is checked as far as it goes; the callers report its length.
  const std::size_t end = std::min(lines.size(), static_cast<std::size_t>(passes) * 11);
  for (std::size_t i = 0; i < end; ++i) {
    const bool rectangleDue = i % 11 == 10;
    const bool fits = rectangleDue ? ParseRectangleLine(lines[i]).has_value()
                                   : ParseBoardRow(lines[i]).has_value();
    if (fits) continue;
    faults.push_back("player line " + N(i + 1) + " is \"" + lines[i] + "\" where " +
                     (rectangleDue ? "a rectangle line \"L T R B\"" : "a board row") + " of pass " +
                     N(i / 11 + 1) + " is due");
    // One missing or extra line shifts all that follow, so further messages would only repeat the
    // same fault.
    return;
  }
}

// The limit `events` applies to the good moves alone; failed moves count over the whole record,
// even after the limit.
void CheckMoveCounts(const TPlayRecord& record, std::size_t events, int moves, TFaults& faults) {
  const std::size_t good = record.GoodMoves(events).size();
  if (good != static_cast<std::size_t>(moves))
    faults.push_back("the game scored " + N(good) + " good moves; " + std::to_string(moves) +
                     " were due");
  if (record.FailedMoves() != 0)
    faults.push_back("the game judged " + std::to_string(record.FailedMoves()) +
                     " moves failed; none were due");
}

// Returns the player's lines without the line a run in the fast pace starts
// with, noting where that line is missing, repeated, or written in the steady
// pace.
std::vector<std::string> WithoutPaceLine(const std::vector<std::string>& lines,
                                         const TPlayPace& pace, TFaults& faults) {
  const std::string fastLine = tileplayer::PlayingFastText;
  const auto count = std::count(lines.begin(), lines.end(), fastLine);
  if (!pace.Fast && count > 0)
    faults.push_back("the player wrote \"" + fastLine +
                     "\", though it was not started with --fast");
  // An empty output also lacks the line, and testing for it first keeps front() from being called
  // on an empty vector.
  if (pace.Fast && (lines.empty() || lines.front() != fastLine))
    faults.push_back("the player's output does not start with \"" + fastLine +
                     "\", as a run in the fast pace must");
  else if (pace.Fast && count > 1)
    faults.push_back("the player wrote \"" + fastLine + "\" " + N(static_cast<std::size_t>(count)) +
                     " times; once, as its one run starts, is due");
  // Drops every copy, in either pace, so that the first board row stands at index 0, as the
  // counting by elevens in CheckPassLines needs.
  std::vector<std::string> rest;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(rest),
               [&](const std::string& line) { return line != fastLine; });
  return rest;
}

std::size_t ClicksAfterTheEnd(const TPlayRecord& record) {
  const auto overAt = record.GameOverIndex();
  if (!overAt) return 0;
  // The index of the end event is also the number of events before it, so the second list holds
  // just the clicks that came earlier. With 12 clicks in all and 10 before the end, the result is
  // 2.
  return record.Clicks().size() - record.Clicks(*overAt).size();
}

}  // namespace

int TPlayPace::LeastMoveGapMs() const {
  return Fast ? AnimateMs + tileplayer::SettleMs : tileplayer::MoveWaitMs;
}

// Needs no expected number of moves and does not look at the player's output, so it suits a play
// of any length.
std::vector<std::string> CheckPlainPlay(const TPlayRecord& record) {
  TFaults faults;
  if (!record.GameOver()) faults.push_back("the game did not reach its end");
  if (record.FailedMoves() > 0)
    faults.push_back("the game judged " + std::to_string(record.FailedMoves()) + " moves failed");
  if (const std::size_t late = ClicksAfterTheEnd(record); late > 0)
    faults.push_back(N(late) + " clicks reached the game after its end");
  return faults;
}

std::vector<std::string> CheckFullPlay(const TPlayRecord& record, int moves, int stampSlackMs,
                                       const TPlayPace& pace) {
  TFaults faults;
  const auto over = record.GameOver();
  if (!over) {
    faults.push_back("the game never reported its end");
  } else if (over->Good != moves || over->Failed != 0) {
    faults.push_back("the game ended with " + std::to_string(over->Good) + " good and " +
                     std::to_string(over->Failed) + " failed moves; " + std::to_string(moves) +
                     " good and none failed were due");
  }
  // Counts over all events, including any that follow the end, whereas the click checks below stop
  // at the end.
  CheckMoveCounts(record, TPlayRecord::Npos, moves, faults);

  const auto rectangles = PlayerRectangles(record.Player);
  const auto overAt = record.GameOverIndex();
  // Late clicks are kept out here so that they are reported once, as late, and do not also upset
  // the pairing with rectangles. If the end never came, all clicks are taken.
  const auto clicksBeforeEnd = record.Clicks(overAt.value_or(TPlayRecord::Npos));
  CheckClickTargets(clicksBeforeEnd, rectangles, faults);
  CheckClickGaps(clicksBeforeEnd, stampSlackMs, pace, faults);
  CheckMovesMatch(record.GoodMoves(), rectangles, faults);
  if (const std::size_t late = ClicksAfterTheEnd(record); late > 0)
    faults.push_back(N(late) + " clicks reached the game after its end");

  // Three moves, for example, make 3 * 11 + 10 = 43 lines, not counting the fast pace's line,
  // which is removed first.
  const std::size_t dueLines = static_cast<std::size_t>(moves) * 11 + GridSize;
  const std::vector<std::string> lines = WithoutPaceLine(record.Player, pace, faults);
  if (lines.size() != dueLines)
    faults.push_back("the player wrote " + N(lines.size()) + " lines; " + std::to_string(moves) +
                     " passes of ten rows and a rectangle, then the ten grey rows, make " +
                     N(dueLines));
  CheckPassLines(lines, moves, faults);
  // The size is tested first because stepping back ten lines from the end of a shorter vector
  // would be undefined.
  const bool endsGray = lines.size() >= GridSize &&
                        std::all_of(lines.end() - GridSize, lines.end(),
                                    [](const std::string& l) { return l == GrayRowLine; });
  if (!endsGray)
    faults.push_back("the player's output does not end with the ten rows of the grey board (\"" +
                     std::string(GrayRowLine) + "\")");
  return faults;
}

std::vector<std::string> CheckStopByPointer(const TPlayRecord& record, int movesBefore,
                                            int stampSlackMs, const TPlayPace& pace) {
  TFaults faults;
  // Without that moment there is no before and after to compare, so this fault is reported alone.
  if (!record.PointerMovedAfter) {
    faults.push_back("the pointer was never moved away: the game did not reach " +
                     std::to_string(movesBefore) + " good moves");
    return faults;
  }
  // This is a number of events, not an index: 20 means that events 0 to 19 came before the pointer
  // was moved, and any click from event 20 on is late.
  const std::size_t moment = *record.PointerMovedAfter;
  CheckMoveCounts(record, moment, movesBefore, faults);
  if (record.GameOver())
    faults.push_back("the game reached its end; the player should have stopped before");

  const auto rectangles = PlayerRectangles(record.Player);
  const auto clicksBefore = record.Clicks(moment);
  CheckClickTargets(clicksBefore, rectangles, faults);
  CheckClickGaps(clicksBefore, stampSlackMs, pace, faults);
  CheckMovesMatch(record.GoodMoves(moment), rectangles, faults);
  const std::size_t late = record.Clicks().size() - clicksBefore.size();
  if (late > 0)
    faults.push_back(N(late) + " clicks reached the game after the pointer was moved away");

  const std::vector<std::string> lines = WithoutPaceLine(record.Player, pace, faults);
  // Three moves make 3 * 11 + 1 = 34 lines, the last being the one about the pointer.
  const std::size_t dueLines = static_cast<std::size_t>(movesBefore) * 11 + 1;
  // A line that was never written is told apart from one in the wrong place or among too many
  // lines. Once it has been found, the vector cannot be empty, so back() is valid.
  if (std::find(lines.begin(), lines.end(), tileplayer::PointerMovedText) == lines.end())
    faults.push_back("the player never wrote \"" + std::string(tileplayer::PointerMovedText) +
                     "\"");
  else if (lines.size() != dueLines || lines.back() != tileplayer::PointerMovedText)
    faults.push_back("the player wrote " + N(lines.size()) + " lines; " +
                     std::to_string(movesBefore) +
                     " passes of ten rows and a rectangle, then its line about the pointer, make " +
                     N(dueLines));
  CheckPassLines(lines, movesBefore, faults);
  return faults;
}

}  // namespace tiledemo
