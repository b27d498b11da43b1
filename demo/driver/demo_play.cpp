#include "demo_play.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "demo_desktop.h"
#include "demo_stage.h"
#include "demo_verdict.h"
#include "driver_error.h"
#include "player_lines.h"
#include "run_constants.h"

namespace tiledemo {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds FirstPassPatience(20000);
// After the player stops, any click still to come would arrive within a move's wait.
constexpr milliseconds GracePeriod(tileplayer::MoveWaitMs + 1500);
// Far from the board and from the player's clicks, where no user would leave
// the pointer by chance.
constexpr int AwayFromCorner = 20;

double SecondsSince(TTimePoint start) {
  return std::chrono::duration<double>(TSteadyClock::now() - start).count();
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Creates and returns the folder for the screenshots, as an absolute path:
// `chosen` when given, else a new folder demo-output/<date>-<time> under the
// current folder.
std::filesystem::path MakeShotsFolder(const std::optional<std::string>& chosen) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path folder;
  if (chosen) {
    folder = fs::absolute(*chosen, error);
  } else {
    // Two demos started in the same second get folders of their own.
    const fs::path base = fs::absolute("demo-output", error) / TimeStamp();
    folder = base;
    for (int n = 2; !error && fs::exists(folder); ++n)
      folder = base.string() + "-" + std::to_string(n);
  }
  if (!error) fs::create_directories(folder, error);
  if (error)
    throw TDriverError("cannot create the screenshot folder " + folder.string() + ": " +
                       error.message());
  return folder;
}

class TDemoPlay {
 public:
  TDemoPlay(const TDemoOptions& options, std::ostream& out)
      : FOptions(options), FTraits(DesktopTraits(options.Desktop)), FStage(options, out) {
    FDesktop = MakeDemoDesktop(options.Desktop, FStage);
  }

  int Run();

 private:
  // Returns the play's opening line.
  std::string Mode() const;
  void Setup();
  void PressGo();
  // Moves the pointer away from the player's last click, as a user taking the
  // mouse back would.
  void MoveAway();
  bool PlayOver();
  void WatchPlay();
  void Shoot(const char* name);
  int Summarise();

  const TDemoOptions& FOptions;
  const TDesktopTraits& FTraits;
  // Destroyed after the stage's programs: a session outlives everything that
  // runs on it.
  std::unique_ptr<TDemoDesktop> FDesktop;
  TDemoStage FStage;
  std::filesystem::path FShots;
  TTimePoint FGoTime;
  TPlayOutcome FOutcome;
  bool FMoveAwayDue = false;
};

std::string TDemoPlay::Mode() const {
  std::string mode = "a game of " + std::to_string(FOptions.Moves) +
                     (FOptions.Moves == 1 ? " move" : " moves") + ", seed " +
                     std::to_string(FStage.Seed());
  if (FOptions.ExpectMoves) mode += ", checking every move";
  if (FOptions.MovePointerAfterMoves)
    mode += ", moving the pointer away after " + std::to_string(*FOptions.MovePointerAfterMoves) +
            " good moves";
  if (FOptions.Find) mode += ", the player finding the board itself";
  mode += FDesktop->Describe();
  if (FOptions.HideBoard) mode += ", the board hidden before Go";
  if (FOptions.GoOverBoard) mode += ", Go over the board";
  return mode;
}

int TDemoPlay::Run() {
  try {
    Setup();
  } catch (const std::runtime_error&) {
    // A picture of the screen often shows at once why the setup failed.
    if (!FShots.empty() && !Interrupted()) {
      try {
        Shoot("failure.png");
      } catch (const std::runtime_error& error) {
        FStage.Say(std::string("no failure.png: ") + error.what());
      }
    }
    throw;
  }
  WatchPlay();
  if (const auto fault = FDesktop->SessionFault()) throw TDriverError(*fault);
  Shoot("end.png");
  FStage.CloseBoth();
  return Summarise();
}

void TDemoPlay::Setup() {
  FStage.Say(Mode());
  FDesktop->StartSession();
  FShots = MakeShotsFolder(FOptions.ShotsFolder);
  FStage.Say("screenshots go to " + FShots.string());
  FStage.AwaitFindLine(FOptions.Find);
  FStage.OnGameLine([this] {
    if (!FOutcome.GameOverSeconds && FStage.Record().GameOver())
      FOutcome.GameOverSeconds = SecondsSince(FGoTime);
    const auto after = FOptions.MovePointerAfterMoves;
    if (!after || FMoveAwayDue ||
        FStage.Record().GoodMoves().size() != static_cast<std::size_t>(*after))
      return;
    // The player waits a move's wait after a move before it looks at the
    // pointer; the hand is taken back well within that.
    FMoveAwayDue = true;
    FStage.RunAt(After(milliseconds(FTraits.HandDelayMs)), [this] { MoveAway(); });
  });
  FDesktop->PlaceGame();
  FDesktop->StartPlayer();
  PressGo();
}

void TDemoPlay::PressGo() {
  const TPoint go = FDesktop->FindGo();
  Shoot("start.png");
  FStage.AwaitFindLine(FTraits.FindsBoardOnGo);
  FDesktop->ClickAt(go);
  FGoTime = TSteadyClock::now();
  FStage.Say("pressed Go at " + PointText(go));
}

void TDemoPlay::MoveAway() {
  const TPoint size = FDesktop->ScreenSize();
  const TPoint away{size.X - AwayFromCorner, size.Y - AwayFromCorner};
  FDesktop->MoveTo(away);
  FStage.NotePointerMoved();
  FStage.Say("moved the pointer away to " + PointText(away) + " after " +
             std::to_string(*FOptions.MovePointerAfterMoves) + " good moves");
}

bool TDemoPlay::PlayOver() {
  // A run that found no board on Go ends there, with no pass at all.
  return FStage.Player().OutputEnded() || FStage.Game().OutputEnded() ||
         PlayerStopped(FStage.Record().Player) || FStage.FindLine() == tileplayer::NoBoardFoundText;
}

void TDemoPlay::WatchPlay() {
  const TTimePoint deadline = FGoTime + std::chrono::seconds(FOptions.TimeoutSeconds);
  // A player that ignored the press of Go would otherwise keep the demo
  // waiting for the whole timeout.
  FOutcome.NoFirstPass = !FStage.WaitUntil(
      [this] { return !FStage.Record().Player.empty() || FStage.FindLine() || PlayOver(); },
      std::min(deadline, FGoTime + FirstPassPatience));
  if (!FOutcome.NoFirstPass)
    FOutcome.TimedOut = !FStage.WaitUntil([this] { return PlayOver(); }, deadline);
  FOutcome.PlaySeconds = SecondsSince(FGoTime);
  const std::string after = std::to_string(static_cast<int>(FOutcome.PlaySeconds)) + " s after Go";
  if (FOutcome.NoFirstPass || FOutcome.TimedOut) {
    FStage.Say("gave up waiting " + after);
  } else {
    FStage.Say("the player stopped " + after + "; watching " +
               std::to_string(GracePeriod.count() / 1000) + " s more for clicks");
  }
  FStage.WaitUntil([] { return false; }, After(GracePeriod));
  FOutcome.PlayerEnded = FStage.Player().EndedHow();
  FOutcome.GameEnded = FStage.Game().EndedHow();
  FOutcome.SearchedOnGo = FTraits.FindsBoardOnGo;
  FOutcome.FindLine = FStage.FindLine();
  FOutcome.BoardShownAt = FDesktop->BoardShownAt();
  FOutcome.ShowerName = FDesktop->ShowerName();
  FOutcome.StampSlackMs = FDesktop->StampSlackMs();
}

void TDemoPlay::Shoot(const char* name) {
  const std::filesystem::path file = FShots / name;
  FDesktop->SaveScreenshot(file);
  FStage.Say("saved " + file.string());
}

int TDemoPlay::Summarise() {
  const auto faults = PlayFaults(FOptions, FOutcome, FStage.Record());
  for (const std::string& line : SummaryLines(FStage.Record(), FOutcome, FShots, faults))
    FStage.Say(line);
  return faults.empty() ? 0 : 1;
}

}  // namespace

int PlayDemo(const TDemoOptions& options, std::ostream& out) {
  TDemoPlay play(options, out);
  return play.Run();
}

}  // namespace tiledemo
