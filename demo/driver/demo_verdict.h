// The demo's verdict on a play and the summary it prints at the end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "demo_options.h"
#include "mouse.h"
#include "play_record.h"

namespace tiledemo {

// How the watch over a play ended, apart from what the programs wrote, and
// what the desktop adds to the checks.
struct TPlayOutcome {
  // The player wrote nothing for a long while after Go was pressed.
  bool NoFirstPass = false;
  // The player had not stopped when the timeout ran out.
  bool TimedOut = false;
  // How each program ended, if it did so by itself during the play.
  std::optional<std::string> PlayerEnded;
  std::optional<std::string> GameEnded;
  // From the press of Go to the player's stop, or to the timeout.
  double PlaySeconds = 0;
  // From the press of Go to the game's end, if it came.
  std::optional<double> GameOverSeconds;
  // The player looked for the board on Go, and what it said of its search.
  bool SearchedOnGo = false;
  std::optional<std::string> FindLine;
  // Where the desktop itself shows the board, where it can tell apart from
  // the game's word, and what the faults call the desktop.
  std::optional<tileplayer::TPoint> BoardShownAt;
  std::string ShowerName;
  // By how much press times may fall short of the player's waits.
  int StampSlackMs = 0;
};

// Returns every fault of the play: how the watch ended, then the checks of
// the mode `options` chose. Empty for a good play.
std::vector<std::string> PlayFaults(const TDemoOptions& options, const TPlayOutcome& outcome,
                                    const TPlayRecord& record);

// Returns the summary's lines: moves, passes, play time, where the
// screenshots are, each fault, and the result.
std::vector<std::string> SummaryLines(const TPlayRecord& record, const TPlayOutcome& outcome,
                                      const std::filesystem::path& shots,
                                      const std::vector<std::string>& faults);

}  // namespace tiledemo
