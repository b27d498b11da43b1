#include "demo_verdict.h"

#include <cstdio>

#include "play_checks.h"
#include "player_lines.h"

namespace tiledemo {

namespace {

// Seen up to 3 ms on an idle machine; a busy one delays XWayland more.
constexpr int XwaylandStampSlackMs = 20;
// mutter stamps a remote desktop's press when it serves the D-Bus call, not
// when the player sent it: seen 8 ms late while the machine was building.
constexpr int MutterStampSlackMs = 20;

std::string Seconds(double seconds) {
  char text[32] = {};
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

}  // namespace

std::vector<std::string> PlayFaults(const TDemoOptions& options, const TPlayOutcome& outcome,
                                    const TPlayRecord& record) {
  std::vector<std::string> faults;
  if (outcome.NoFirstPass) faults.push_back("the player wrote nothing after Go was pressed");
  if (outcome.TimedOut)
    faults.push_back("the player had not stopped " + std::to_string(options.TimeoutSeconds) +
                     " s after Go was pressed");
  if (outcome.PlayerEnded)
    faults.push_back("tileplayer ended by itself (" + *outcome.PlayerEnded + ")");
  if (outcome.GameEnded) faults.push_back("tilegame ended by itself (" + *outcome.GameEnded + ")");
  for (const std::string& line : record.UnknownGameLines)
    faults.push_back("tilegame wrote a line of no known form: \"" + line + "\"");
  faults.insert(faults.end(), outcome.PlaceFaults.begin(), outcome.PlaceFaults.end());
  if (options.HideBoard) {
    // Nothing to play: what counts is that nothing was clicked.
    if (const auto clicks = record.Clicks(); !clicks.empty())
      faults.push_back("the game got " + std::to_string(clicks.size()) +
                       " clicks with no board on the screen");
    if (!PlayerPasses(record.Player).empty())
      faults.push_back("the player read a board with none on the screen");
    return faults;
  }

  // XWayland stamps a press when it reads it from the compositor, and mutter
  // when it serves the call, a few milliseconds after the player sent it; X
  // servers and the wlroots virtual pointer carry the sender's own times.
  const int slackMs = options.GameOnXwayland ? XwaylandStampSlackMs
                      : options.OnGnome      ? MutterStampSlackMs
                                             : 0;
  const std::vector<std::string> checked =
      options.ExpectMoves ? CheckFullPlay(record, *options.ExpectMoves, slackMs)
      : options.MovePointerAfterMoves
          ? CheckStopByPointer(record, *options.MovePointerAfterMoves, slackMs)
          : CheckPlainPlay(record);
  faults.insert(faults.end(), checked.begin(), checked.end());
  return faults;
}

std::vector<std::string> SummaryLines(const TPlayRecord& record, const TPlayOutcome& outcome,
                                      const std::filesystem::path& shots,
                                      const std::vector<std::string>& faults) {
  std::vector<std::string> lines{
      "---- summary ----",
      "good moves " + std::to_string(record.GoodMoves().size()) + ", failed moves " +
          std::to_string(record.FailedMoves()) + ", player passes " +
          std::to_string(PlayerPasses(record.Player).size()) + ", play time " +
          Seconds(outcome.PlaySeconds) +
          (outcome.NoFirstPass || outcome.TimedOut ? " (from Go until the demo gave up)"
                                                   : " (from Go to the player's stop)"),
      "screenshots: " + (shots / "start.png").string() + ", " + (shots / "end.png").string()};
  for (const std::string& fault : faults) lines.push_back("FAULT: " + fault);
  lines.push_back(faults.empty() ? "result: ok"
                                 : "result: failed, " + std::to_string(faults.size()) +
                                       (faults.size() == 1 ? " fault" : " faults"));
  return lines;
}

}  // namespace tiledemo
