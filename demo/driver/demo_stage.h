// What every desktop shares in a play: the two programs, their lines, the
// record of them and the waits that deliver them. The desktops start the
// programs through it; the play watches it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "child_program.h"
#include "demo_options.h"
#include "play_record.h"
#include "screen_points.h"

namespace tiledemo {

using TSteadyClock = std::chrono::steady_clock;
using TTimePoint = TSteadyClock::time_point;

// How long a program is given to show what it is started for.
inline constexpr std::chrono::milliseconds StartPatience(30000);
// Several frames at 60 Hz: a compositor has drawn what it was asked to by then.
inline constexpr std::chrono::milliseconds FrameWait(200);
// How often the demo looks at a screen it can only see in pictures.
inline constexpr std::chrono::milliseconds ScreenPoll(100);

// Returns the time `delay` from now.
TTimePoint After(std::chrono::milliseconds delay);

// Makes Ctrl-C and SIGTERM end a play through its clean-up, so that neither
// program it started is left running on the display.
void InstallInterruptHandlers();
// Returns whether Ctrl-C or SIGTERM has come.
bool Interrupted();

class TDemoStage {
 public:
  TDemoStage(const TDemoOptions& options, std::ostream& out);

  const TDemoOptions& Options() const { return FOptions; }
  std::uint32_t Seed() const { return FSeed; }
  const TPlayRecord& Record() const { return FRecord; }
  // What the player said of its search for the board, once it has.
  const std::optional<std::string>& FindLine() const { return FFindLine; }
  // Says whether the player's next "board at" or "no board found" line is its
  // word on a search for the board, rather than a line of its play.
  void AwaitFindLine(bool awaited) { FFindAwaited = awaited; }
  // Calls `hook` after each line of the game's has been recorded.
  void OnGameLine(std::function<void()> hook) { FGameHook = std::move(hook); }
  // Notes that the demo moved the pointer away after the game's events so far.
  void NotePointerMoved() { FRecord.PointerMovedAfter = FRecord.Game.size(); }

  // Prints `line` as the demo's own.
  void Say(const std::string& line);
  // Returns the game's command line, its board placed at `spot` when given,
  // animated where the options ask for it.
  QStringList GameArguments(std::optional<TPoint> spot) const;

  // Starts the game as `launch` says, or the player, in the fast pace where
  // the options ask for it.
  TChild& StartGame(const TClientLaunch& launch);
  TChild& StartPlayer(TClientLaunch launch);
  TChild& Game() { return *FGame; }
  TChild& Player() { return *FPlayer; }

  // Delivers both programs' lines until `done` holds or `deadline` passes;
  // returns whether `done` held. Throws TDriverError on Ctrl-C or SIGTERM.
  bool WaitUntil(const std::function<bool()>& done, TTimePoint deadline);
  // Waits StartPatience for `shown` to hold. Throws TDriverError when `child`
  // ends first ("tilegame ended before `event` (exit status 1)") or when the
  // time runs out ("`late` within 30 s").
  void AwaitShown(TChild& child, const std::string& event, const std::string& late,
                  const std::function<bool()>& shown);
  // Waits as AwaitShown does until `find`, asked every ScreenPoll, gives the
  // same centre of the player's Go button twice in a row, as a window that its
  // compositor `shower` has done placing shows it; says where, and returns it.
  TPoint AwaitGoButton(const std::string& shower,
                       const std::function<std::optional<TPoint>()>& find);
  // Runs `action` from the first wait at or after `when`.
  void RunAt(TTimePoint when, std::function<void()> action);

  // Stops both programs and delivers what they wrote last.
  void CloseBoth();

 private:
  void OnGameOutput(const std::string& line);
  void OnPlayerOutput(const std::string& line);

  const TDemoOptions& FOptions;
  std::ostream& FOut;
  std::uint32_t FSeed;
  TPlayRecord FRecord;
  std::optional<std::string> FFindLine;
  bool FFindAwaited = false;
  std::function<void()> FGameHook;
  std::optional<std::pair<TTimePoint, std::function<void()>>> FDue;
  std::unique_ptr<TChild> FGame;
  std::unique_ptr<TChild> FPlayer;
};

}  // namespace tiledemo
