// The demo's verdict on a play and the summary it prints at the end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "demo_options.h"
#include "play_record.h"

namespace tiledemo {

// How the watch over a play ended, apart from what the programs wrote.
struct TPlayOutcome {
  // The player wrote nothing for a long while after Go was pressed.
  bool NoFirstPass = false;
  // The player had not stopped when the timeout ran out.
  bool TimedOut = false;
  // How each program ended, if it did so by itself during the play.
  std::optional<std::string> PlayerEnded;
  std::optional<std::string> GameEnded;
  // On sway: what is wrong with where the player found the board, or with
  // where the game said it lies.
  std::vector<std::string> PlaceFaults;
  // From the press of Go to the player's stop, or to the timeout.
  double PlaySeconds = 0;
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
