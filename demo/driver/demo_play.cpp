#include "demo_play.h"

#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "demo_clock.h"
#include "demo_verdict.h"
#include "driver_error.h"
#include "interruption.h"
#include "log_pump.h"
#include "play_record.h"
#include "player_lines.h"
#include "png_file.h"
#include "screen_copy.h"
#include "shots_folder.h"
#include "sibling_programs.h"
#include "stage_layout.h"
#include "window_placement.h"
#include "x_connection.h"
#include "x_pointer.h"
#include "x_windows.h"

namespace tiledemo {

namespace {

constexpr milliseconds StartPatience(30000);
constexpr milliseconds FirstPassPatience(20000);
// After the player stops, any click still to come would arrive well within this.
constexpr milliseconds GracePeriod(4000);
constexpr milliseconds ClosePatience(3000);
// Far from the board and from the player's clicks, where no user would leave
// the pointer by chance.
constexpr int AwayFromCorner = 20;

std::string Text(TScreenPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

std::string Hex(unsigned long value) {
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

class TDemoPlay {
 public:
  TDemoPlay(const TDemoOptions& options, std::ostream& out)
      : Options_(options), Pointer_(X_), Pump_(out) {}

  int Run();

 private:
  void Setup();
  void StartGame(TScreenPoint spot);
  void StartPlayer();
  Window WaitForPlayerWindow();
  void WatchPlay();
  void CloseBoth();
  void OnGameLine(const std::string& line);
  bool PlayOver() const;
  void Shoot(const char* name);
  int Summarise();

  const TDemoOptions& Options_;
  TXConnection X_;
  TXPointer Pointer_;
  TPlayRecord Record_;
  std::uint32_t Seed_ = 0;
  std::filesystem::path Shots_;
  TScreenPoint Board_;
  Window PlayerWindow_ = None;
  std::optional<TChildProcess> Game_;
  std::optional<TChildProcess> Player_;
  // After the children, so that it is gone before the children it follows.
  TLogPump Pump_;
  TTimePoint GoPressed_;
  TPlayOutcome Outcome_;
};

int TDemoPlay::Run() {
  try {
    Setup();
  } catch (const TDriverError&) {
    // A picture of the screen often shows at once why the setup failed.
    if (!Shots_.empty() && !Interrupted()) {
      try {
        Shoot("failure.png");
      } catch (const TDriverError& error) {
        Pump_.Say(std::string("no failure.png: ") + error.what());
      }
    }
    throw;
  }
  WatchPlay();
  Shoot("end.png");
  CloseBoth();
  return Summarise();
}

void TDemoPlay::Setup() {
  Seed_ = Options_.Seed ? *Options_.Seed : std::random_device{}();
  std::string mode = "a game of " + std::to_string(Options_.Moves) +
                     (Options_.Moves == 1 ? " move" : " moves") + ", seed " + std::to_string(Seed_);
  if (Options_.ExpectMoves) mode += ", checking every move";
  if (Options_.MovePointerAfterMoves)
    mode += ", moving the pointer away after " + std::to_string(*Options_.MovePointerAfterMoves) +
            " good moves";
  Pump_.Say(mode);
  Shots_ = MakeShotsFolder(Options_.ShotsFolder);
  Pump_.Say("screenshots go to " + Shots_.string());

  StartGame(BoardSpot(X_.ScreenWidth(), X_.ScreenHeight()));
  StartPlayer();
  PlayerWindow_ = WaitForPlayerWindow();
  // The window manager may still be placing the new window.
  const TScreenPoint first = WaitUntilSettled(X_, PlayerWindow_, Board_);
  Pump_.Say(
      "the player's window " + Hex(PlayerWindow_) + " has its picture area at " + Text(first) +
      "; laying it over the board at " + Text(Board_) +
      (HasWindowManager(X_) ? " by dragging its title bar" : " (no window manager: moving it)"));
  const int tries = LayClientOriginOn(X_, Pointer_, PlayerWindow_, Board_);
  Pump_.Say("the picture area lies on the board after " + std::to_string(tries) +
            (tries == 1 ? " try" : " tries"));
  Shoot("start.png");

  const TScreenPoint origin = ClientOrigin(X_, PlayerWindow_);
  const TScreenPoint go{origin.X + GoButtonCentre.X, origin.Y + GoButtonCentre.Y};
  Pointer_.ClickAt(go);
  GoPressed_ = TClock::now();
  Pump_.Say("pressed Go at " + Text(go));
}

void TDemoPlay::StartGame(TScreenPoint spot) {
  std::vector<std::string> arguments{"--seed",  std::to_string(Seed_),
                                     "--moves", std::to_string(Options_.Moves),
                                     "--at",    Text(spot)};
  if (Options_.Colours) {
    arguments.push_back("--colours");
    arguments.push_back(std::to_string(*Options_.Colours));
  }
  Game_.emplace("tilegame", SiblingProgram("tilegame").string(), arguments);
  Pump_.Follow(*Game_, "game   | ", [this](const std::string& line) { OnGameLine(line); });
  const bool placed = Pump_.PumpUntil([this] { return Record_.BoardAt() || Game_->OutputFd() < 0; },
                                      After(StartPatience));
  if (const auto at = Record_.BoardAt()) {
    Board_ = {at->X, at->Y};
    if (Board_ != spot) Pump_.Say("the board landed at " + Text(Board_) + ", not " + Text(spot));
    return;
  }
  if (placed)
    throw TDriverError("tilegame ended before showing its board (" +
                       Game_->EndedHow().value_or("its output closed") + ")");
  throw TDriverError("tilegame did not report its board within " +
                     std::to_string(StartPatience.count() / 1000) + " s");
}

void TDemoPlay::StartPlayer() {
  Player_.emplace("tileplayer", SiblingProgram("tileplayer").string(), std::vector<std::string>{});
  Pump_.Follow(*Player_, "player | ",
               [this](const std::string& line) { Record_.Player.push_back(line); });
}

Window TDemoPlay::WaitForPlayerWindow() {
  const bool managed = HasWindowManager(X_);
  Window found = None;
  const bool shown = Pump_.PumpUntil(
      [&] {
        if (Player_->OutputFd() < 0) return true;
        const auto window = FindWindowByTitle(X_, "Form1", Player_->Pid());
        if (!window || !IsViewableWindow(X_, *window)) return false;
        // A managed window is ready to drag once its frame is there.
        if (managed && !FrameExtents(X_, *window)) return false;
        found = *window;
        return true;
      },
      After(StartPatience));
  if (found != None) return found;
  if (shown)
    throw TDriverError("tileplayer ended before showing its window (" +
                       Player_->EndedHow().value_or("its output closed") + ")");
  throw TDriverError("tileplayer's window \"Form1\" did not show within " +
                     std::to_string(StartPatience.count() / 1000) + " s");
}

void TDemoPlay::OnGameLine(const std::string& line) {
  if (const auto event = ParseGameLine(line)) {
    Record_.Game.push_back(*event);
  } else {
    Record_.UnknownGameLines.push_back(line);
  }
  const auto after = Options_.MovePointerAfterMoves;
  if (!after || Record_.PointerMovedAfter ||
      Record_.GoodMoves().size() != static_cast<std::size_t>(*after))
    return;
  // The player waits 2.5 s after a move before it looks at the pointer; the
  // hand is taken back well within that.
  const TScreenPoint away{X_.ScreenWidth() - AwayFromCorner, X_.ScreenHeight() - AwayFromCorner};
  Pointer_.MoveTo(away);
  Record_.PointerMovedAfter = Record_.Game.size();
  Pump_.Say("moved the pointer away to " + Text(away) + " after " + std::to_string(*after) +
            " good moves");
}

bool TDemoPlay::PlayOver() const {
  return Player_->OutputFd() < 0 || Game_->OutputFd() < 0 || PlayerStopped(Record_.Player);
}

void TDemoPlay::WatchPlay() {
  const TTimePoint deadline = GoPressed_ + std::chrono::seconds(Options_.TimeoutSeconds);
  // A player that ignored the press of Go would otherwise keep the demo
  // waiting for the whole timeout.
  Outcome_.NoFirstPass = !Pump_.PumpUntil([this] { return !Record_.Player.empty() || PlayOver(); },
                                          std::min(deadline, GoPressed_ + FirstPassPatience));
  if (!Outcome_.NoFirstPass)
    Outcome_.TimedOut = !Pump_.PumpUntil([this] { return PlayOver(); }, deadline);
  Outcome_.PlaySeconds = SecondsSince(GoPressed_);
  const std::string after = std::to_string(static_cast<int>(Outcome_.PlaySeconds)) + " s after Go";
  if (Outcome_.NoFirstPass || Outcome_.TimedOut) {
    Pump_.Say("gave up waiting " + after);
  } else {
    Pump_.Say("the player stopped " + after + "; watching " +
              std::to_string(GracePeriod.count() / 1000) + " s more for clicks");
  }
  Pump_.PumpUntil(After(GracePeriod));
  Outcome_.PlayerEnded = Player_->EndedHow();
  Outcome_.GameEnded = Game_->EndedHow();
}

void TDemoPlay::CloseBoth() {
  Player_->Stop(ClosePatience);
  Game_->Stop(ClosePatience);
  Pump_.Drain();
}

void TDemoPlay::Shoot(const char* name) {
  const std::filesystem::path file = Shots_ / name;
  SavePng(CopyScreen(X_), file);
  Pump_.Say("saved " + file.string());
}

int TDemoPlay::Summarise() {
  const auto faults = PlayFaults(Options_, Outcome_, Record_);
  for (const std::string& line : SummaryLines(Record_, Outcome_, Shots_, faults)) Pump_.Say(line);
  return faults.empty() ? 0 : 1;
}

}  // namespace

int PlayDemo(const TDemoOptions& options, std::ostream& out) {
  TDemoPlay play(options, out);
  return play.Run();
}

}  // namespace tiledemo
