/*
 * Starts the two programs of a play, gathers what they write into its record and supplies the
 * waits that keep the play moving. WaitUntil is the pump: each turn delivers pending lines, turns
 * a noted signal into an exception and runs a delayed action that has come due. The record, the
 * find line and the game hook therefore move on only while a wait runs or during the last delivery
 * in CloseBoth. StartGame and StartPlayer must come before Game() and Player(), which dereference
 * the pointers they fill.
 */
#include "demo_stage.h"

#include <signal.h>
#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <random>

#include "driver_error.h"
#include "run_constants.h"

namespace tiledemo {

namespace {

// How often a wait looks at the clock and for Ctrl-C when no output comes.
constexpr std::chrono::milliseconds LongestQuietWait(100);

// A volatile sig_atomic_t is a type a signal handler may write. Nothing sets it back to 0, so
// after one signal every later wait throws as well.
volatile std::sig_atomic_t InterruptSeen = 0;

void NoteInterrupt(int) { InterruptSeen = 1; }

}  // namespace

TTimePoint After(std::chrono::milliseconds delay) { return TSteadyClock::now() + delay; }

bool Interrupted() { return InterruptSeen != 0; }

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGINT, &action, nullptr) != 0 || sigaction(SIGTERM, &action, nullptr) != 0)
    throw TDriverError("cannot handle SIGINT and SIGTERM");
}

// Keeps a reference to `options`, which must outlive the stage. A missing seed is drawn once here,
// so Seed() and the game's command line agree.
TDemoStage::TDemoStage(const TDemoOptions& options, std::ostream& out)
    : FOptions(options), FOut(out), FSeed(options.Seed ? *options.Seed : std::random_device{}()) {}

void TDemoStage::Say(const std::string& line) { FOut << "demo   | " << line << '\n' << std::flush; }

QStringList TDemoStage::GameArguments(std::optional<TPoint> spot) const {
  QStringList arguments{"--seed", QString::number(FSeed), "--moves",
                        QString::number(FOptions.Moves)};
  if (spot) arguments << "--at" << QString::fromStdString(PointText(*spot));
  if (FOptions.Colors) arguments << "--colours" << QString::number(*FOptions.Colors);
  if (FOptions.AnimateMs > 0) arguments << "--animate" << QString::number(FOptions.AnimateMs);
  return arguments;
}

TChild& TDemoStage::StartGame(const TClientLaunch& launch) {
  FGame = std::make_unique<TChild>("tilegame", launch, "game   | ",
                                   [this](const std::string& line) { OnGameOutput(line); });
  return *FGame;
}

TChild& TDemoStage::StartPlayer(TClientLaunch launch) {
  if (FOptions.Fast) launch.Arguments << "--fast";
  FPlayer = std::make_unique<TChild>("tileplayer", launch, "player | ",
                                     [this](const std::string& line) { OnPlayerOutput(line); });
  return *FPlayer;
}

void TDemoStage::OnGameOutput(const std::string& line) {
  if (const auto event = ParseGameLine(line)) {
    FRecord.Game.push_back(*event);
  } else {
    FRecord.UnknownGameLines.push_back(line);
  }
  if (FGameHook) FGameHook();
}

void TDemoStage::OnPlayerOutput(const std::string& line) {
  // Only the first matching line while a find line is awaited is taken, and it stays out of the
  // Player record. A later "board at " line is recorded like any other.
  if (FFindAwaited && !FFindLine &&
      (line == tileplayer::NoBoardFoundText || line.starts_with("board at "))) {
    FFindLine = line;
    return;
  }
  FRecord.Player.push_back(line);
}

bool TDemoStage::WaitUntil(const std::function<bool()>& done, TTimePoint deadline) {
  // Wakes the loop when neither program writes, to look at the clock and for Ctrl-C.
  QTimer tick;
  tick.start(LongestQuietWait);
  for (;;) {
    for (TChild* child : {FGame.get(), FPlayer.get()})
      if (child != nullptr) child->Deliver(FOut);
    if (InterruptSeen != 0) throw TDriverError("interrupted");
    if (FDue && TSteadyClock::now() >= FDue->first) {
      // The action is moved out and the slot emptied before the call, so the action may itself use
      // RunAt.
      const std::function<void()> action = std::move(FDue->second);
      FDue.reset();
      action();
    }
    // Checked before the deadline, so a condition met by lines delivered on the last turn still
    // counts as success.
    if (done()) return true;
    if (TSteadyClock::now() >= deadline) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void TDemoStage::AwaitShown(TChild& child, const std::string& event, const std::string& late,
                            const std::function<bool()>& shown) {
  bool seen = false;
  WaitUntil(
      [&] {
        // Kept apart from the wait's result, which is also true when the child's output has ended.
        seen = shown();
        return seen || child.OutputEnded();
      },
      After(StartPatience));
  if (seen) return;
  if (child.OutputEnded())
    throw TDriverError(child.Name() + " ended before " + event + " (" +
                       child.EndedHow().value_or("its output closed") + ")");
  throw TDriverError(late + " within " + std::to_string(StartPatience.count() / 1000) + " s");
}

TPoint TDemoStage::AwaitGoButton(const std::string& shower,
                                 const std::function<std::optional<TPoint>()>& find) {
  std::optional<TPoint> last;
  std::optional<TPoint> found;
  TTimePoint nextLook = TSteadyClock::now();
  // The compositor may still be placing the window the first time it shows.
  AwaitShown(Player(), "its window showed",
             shower + " showed no window of tileplayer with its Go button", [&] {
               // The wait asks on every wake-up, also for program output; this holds the looks to
               // one per ScreenPoll.
               if (TSteadyClock::now() < nextLook) return false;
               nextLook = After(ScreenPoll);
               // Looks that give nothing, (500,300), (520,300), (520,300) succeed at the fourth;
               // an empty look in between starts the comparison anew.
               last = found;
               found = find();
               return found && found == last;
             });
  Say("the player's window shows its Go button at " + PointText(*found));
  return *found;
}

void TDemoStage::RunAt(TTimePoint when, std::function<void()> action) {
  // There is one slot: a second call before the first action has run replaces it.
  FDue.emplace(when, std::move(action));
}

void TDemoStage::CloseBoth() {
  for (TChild* child : {FPlayer.get(), FGame.get()})
    if (child != nullptr) child->Stop();
  for (TChild* child : {FPlayer.get(), FGame.get()})
    if (child != nullptr) child->Deliver(FOut);
}

}  // namespace tiledemo
