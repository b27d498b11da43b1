#include "demo_play.h"

#include <signal.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "demo_desktop.h"
#include "demo_verdict.h"
#include "driver_error.h"
#include "form_layout.h"
#include "gnome_hands.h"
#include "gnome_session.h"
#include "play_record.h"
#include "play_run.h"
#include "player_lines.h"
#include "sway_desktop.h"
#include "sway_session.h"

namespace tiledemo {

namespace {

using TSteadyClock = std::chrono::steady_clock;
using TTimePoint = TSteadyClock::time_point;
using std::chrono::milliseconds;

constexpr milliseconds StartPatience(30000);
constexpr milliseconds FirstPassPatience(20000);
// After the player stops, any click still to come would arrive within a move's wait.
constexpr milliseconds GracePeriod(tileplayer::MoveWaitMs + 1500);
constexpr milliseconds ClosePatience(3000);
// How often a wait looks at the clock and for Ctrl-C when no output comes.
constexpr milliseconds LongestQuietWait(100);
// Far from the board and from the player's clicks, where no user would leave
// the pointer by chance.
constexpr int AwayFromCorner = 20;
// Enough for a title bar and a frame's edges.
constexpr int Margin = 40;
constexpr const char* NoBoardLine = "no board found";
// Several frames at 60 Hz.
constexpr milliseconds FrameWait(200);
// From a move's last click to the demo's hand on the mouse, on Wayland.
constexpr milliseconds HandAfterClick(300);
// How often the demo looks at mutter's screen for a window it waits for.
constexpr milliseconds ScreenPoll(100);

volatile std::sig_atomic_t InterruptSeen = 0;

void NoteInterrupt(int) { InterruptSeen = 1; }

TTimePoint After(milliseconds delay) { return TSteadyClock::now() + delay; }

double SecondsSince(TTimePoint start) {
  return std::chrono::duration<double>(TSteadyClock::now() - start).count();
}

std::string Text(TPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

TPoint Plus(TPoint a, TPoint b) { return {a.X + b.X, a.Y + b.Y}; }

// Where the picture area and the Go button's centre lie inside the player's window.
constexpr TPoint ImageOffset{tileplayer::Image1Layout.Left, tileplayer::Image1Layout.Top};
constexpr TPoint GoButtonCenter{
    tileplayer::Button1Layout.Left + tileplayer::Button1Layout.Width / 2,
    tileplayer::Button1Layout.Top + tileplayer::Button1Layout.Height / 2};

// Returns where the board's top-left goes on a `width` x `height` screen:
// centred so that the player's window fits around it with room for the title
// bars above, or, when the player finds the board itself, in the bottom-right
// corner, clear of the window's stored place. Throws TDriverError when the
// screen is too small.
TPoint BoardSpot(int width, int height, bool find) {
  const int playerWidth = tileplayer::Form1Layout.Width;
  const int playerHeight = tileplayer::Form1Layout.Height;
  if (width < playerWidth + 2 * Margin || height < playerHeight + 2 * Margin)
    throw TDriverError("the screen is " + std::to_string(width) + " x " + std::to_string(height) +
                       "; the demo needs at least " + std::to_string(playerWidth + 2 * Margin) +
                       " x " + std::to_string(playerHeight + 2 * Margin));
  if (find)
    return {width - tileplayer::CaptureSize - Margin, height - tileplayer::CaptureSize - Margin};
  return {(width - playerWidth) / 2, std::max(Margin, (height - playerHeight) / 2)};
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

// Returns the program `name` in the demo's own folder, where the build puts it.
QString SiblingProgram(const std::string& name) {
  const QString program =
      QCoreApplication::applicationDirPath() + "/" + QString::fromStdString(name);
  if (!QFileInfo(program).isExecutable())
    throw TDriverError("cannot find the program " + name + " next to tileplayer_demo (looked for " +
                       program.toStdString() + "); build the whole project first");
  return program;
}

// A program the demo started, its standard output read line by line; its
// standard error is the demo's own. Destruction stops it.
class TChild {
 public:
  using TLineHandler = std::function<void(const std::string&)>;

  // Starts program `name` as `launch` says; each line it writes is printed
  // after `prefix`, then given to `onLine`, from Deliver().
  TChild(const std::string& name, const TClientLaunch& launch, std::string prefix,
         TLineHandler onLine)
      : FPrefix(std::move(prefix)), FOnLine(std::move(onLine)) {
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.setProcessEnvironment(launch.Environment);
    FProcess.start(launch.Program, launch.Arguments);
    if (!FProcess.waitForStarted())
      throw TDriverError("cannot start " + name + ": " + FProcess.errorString().toStdString());
  }
  ~TChild() { Stop(); }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  qint64 Pid() const { return FProcess.processId(); }
  // Returns whether the child has ended and all it wrote has been delivered.
  bool OutputEnded() const { return FOutputEnded; }

  // Prints and hands out every complete line that has arrived; once the child
  // has ended, its unfinished last line too.
  void Deliver(std::ostream& out) {
    while (FProcess.canReadLine()) Hand(FProcess.readLine(), out);
    if (FOutputEnded || FProcess.state() != QProcess::NotRunning) return;
    FOutputEnded = true;
    if (const QByteArray rest = FProcess.readAll(); !rest.isEmpty()) Hand(rest, out);
  }

  // Returns how the child ended ("exit status 1", "killed by signal 9"), or
  // nothing while it runs.
  std::optional<std::string> EndedHow() const {
    if (FProcess.state() != QProcess::NotRunning) return std::nullopt;
    // Qt keeps the signal's number as the exit code of a process a signal ended.
    if (FProcess.exitStatus() == QProcess::CrashExit)
      return "killed by signal " + std::to_string(FProcess.exitCode());
    return "exit status " + std::to_string(FProcess.exitCode());
  }

  // Asks the child to end with SIGTERM, and kills it if it is still running
  // after a while.
  void Stop() {
    if (FProcess.state() == QProcess::NotRunning) return;
    FProcess.terminate();
    if (FProcess.waitForFinished(static_cast<int>(ClosePatience.count()))) return;
    FProcess.kill();
    FProcess.waitForFinished(static_cast<int>(ClosePatience.count()));
  }

 private:
  void Hand(QByteArray line, std::ostream& out) {
    if (line.endsWith('\n')) line.chop(1);
    // A Windows program's text output ends its lines with CR LF.
    if (line.endsWith('\r')) line.chop(1);
    const std::string text = line.toStdString();
    out << FPrefix << text << '\n' << std::flush;
    FOnLine(text);
  }

  std::string FPrefix;
  TLineHandler FOnLine;
  QProcess FProcess;
  bool FOutputEnded = false;
};

// Returns how to start the sibling program `name` on the X display in $DISPLAY,
// or its Windows build in `windowsPrograms` under Wine there.
TClientLaunch OnXDisplay(const std::string& name, const QStringList& arguments,
                         const std::optional<std::string>& windowsPrograms) {
  if (!windowsPrograms)
    return {SiblingProgram(name), arguments, QProcessEnvironment::systemEnvironment()};
  const QString program = QDir(QString::fromStdString(*windowsPrograms))
                              .absoluteFilePath(QString::fromStdString(name) + ".exe");
  if (!QFileInfo(program).isFile())
    throw TDriverError("cannot find the Windows program " + program.toStdString() +
                       "; build it with cmake/build-windows-programs.sh");
  return {QStringLiteral("wine"), QStringList{program} + arguments,
          QProcessEnvironment::systemEnvironment()};
}

class TDemoPlay {
 public:
  TDemoPlay(const TDemoOptions& options, std::ostream& out) : FOptions(options), FOut(out) {}

  int Run();

 private:
  void Setup();
  void SetupOnSway();
  void SetupOnGnome();
  // Waits until mutter's screen stops changing after `child` was started,
  // named `name` in messages; the whole screen is its only witness.
  void WaitForGnomeWindow(TChild& child, const std::string& name, std::size_t before);
  // Waits until the player's Go button shows, in the same place twice.
  TPoint WaitForGoButton();
  // Returns the game's command line, placing it at `spot` when given.
  QStringList GameArguments(std::optional<TPoint> spot) const;
  void StartGame(TPoint spot);
  void StartGameOnSway(TPoint spot);
  void StartPlayer(const QStringList& arguments);
  void StartPlayerOnSway(TPoint spot);
  // Waits until sway shows a window of `child`, named `name` in messages.
  TSwayWindow WaitForSwayWindow(TChild& child, const std::string& name);
  // Returns what is wrong with the player's answer to where the board is, on sway.
  std::optional<std::string> SearchFault() const;
  // Returns what is wrong with the places the programs reported, on sway.
  std::vector<std::string> PlaceFaults() const;
  TDemoHands& Hands() {
    if (FSway) return *FSwayDesktop;
    if (FGnome) return *FGnomeHands;
    return *FDesktop;
  }
  // Returns whether the play runs on a Wayland compositor the demo started.
  bool OnWayland() const { return FOptions.OnSway || FOptions.OnGnome; }
  unsigned long WaitForPlayerWindow();
  void LayPlayerOnBoard();
  void LetPlayerFindBoard();
  void WatchPlay();
  void CloseBoth();
  void OnGameLine(const std::string& line);
  void OnPlayerLine(const std::string& line);
  // Moves the pointer away from the player's last click, as a user taking the
  // mouse back would.
  void MoveAway();
  bool PlayOver() const;
  // Delivers the programs' lines until `done` holds or `deadline` passes;
  // returns whether `done` held. Throws TDriverError on Ctrl-C or SIGTERM.
  bool WaitUntil(const std::function<bool()>& done, TTimePoint deadline);
  void Shoot(const char* name);
  void Say(const std::string& line) { FOut << "demo   | " << line << '\n' << std::flush; }
  int Summarise();

  const TDemoOptions& FOptions;
  std::ostream& FOut;
  // On sway, the session outlives everything that runs on it.
  std::unique_ptr<TSwaySession> FSway;
  std::unique_ptr<TSwayDesktop> FSwayDesktop;
  // On mutter likewise.
  std::unique_ptr<TGnomeSession> FGnome;
  std::unique_ptr<TGnomeHands> FGnomeHands;
  std::unique_ptr<TDemoDesktop> FDesktop;
  TPlayRecord FRecord;
  std::uint32_t FSeed = 0;
  std::filesystem::path FShots;
  TPoint FBoard;
  unsigned long FPlayerWindow = 0;
  // On sway: where the player's window lies.
  TPoint FPlayerOrigin;
  std::unique_ptr<TChild> FGame;
  std::unique_ptr<TChild> FPlayer;
  bool FGoPressed = false;
  // What the player said of its search for the board: before Go with --find,
  // after it on Wayland.
  std::optional<std::string> FFindLine;
  TTimePoint FGoTime;
  TPlayOutcome FOutcome;
  // When the pointer is due to be moved away, on sway.
  std::optional<TTimePoint> FMoveAwayDue;
};

int TDemoPlay::Run() {
  try {
    Setup();
  } catch (const std::runtime_error&) {
    // A picture of the screen often shows at once why the setup failed.
    if (!FShots.empty() && InterruptSeen == 0) {
      try {
        Shoot("failure.png");
      } catch (const std::runtime_error& error) {
        Say(std::string("no failure.png: ") + error.what());
      }
    }
    throw;
  }
  WatchPlay();
  if (FSway && !FSway->Running())
    throw TDriverError("sway ended during the play; the end of its log:\n" + FSway->LogTail());
  if (FGnome && !FGnome->Running())
    throw TDriverError("the demo's mutter session ended during the play; the end of its logs:\n" +
                       FGnome->LogTail());
  Shoot("end.png");
  CloseBoth();
  return Summarise();
}

void TDemoPlay::Setup() {
  FSeed = FOptions.Seed ? *FOptions.Seed : std::random_device{}();
  std::string mode = "a game of " + std::to_string(FOptions.Moves) +
                     (FOptions.Moves == 1 ? " move" : " moves") + ", seed " + std::to_string(FSeed);
  if (FOptions.ExpectMoves) mode += ", checking every move";
  if (FOptions.MovePointerAfterMoves)
    mode += ", moving the pointer away after " + std::to_string(*FOptions.MovePointerAfterMoves) +
            " good moves";
  if (FOptions.Find) mode += ", the player finding the board itself";
  if (FOptions.OnSway)
    mode += std::string(", on a private headless sway, the game ") +
            (FOptions.GameOnXwayland ? "under XWayland" : "a native Wayland client");
  if (FOptions.OnGnome) mode += ", on a private headless mutter, the game a native Wayland client";
  if (FOptions.HideBoard) mode += ", the board hidden before Go";
  if (FOptions.GoOverBoard) mode += ", Go over the board";
  Say(mode);
  if (FOptions.OnSway) {
    FSway = std::make_unique<TSwaySession>(FOptions.GameOnXwayland);
    FSwayDesktop = std::make_unique<TSwayDesktop>(*FSway);
    Say("sway is up at " + FSway->WaylandSocket());
  } else if (FOptions.OnGnome) {
    FGnome = std::make_unique<TGnomeSession>();
    // The demo's hands are a remote desktop session of their own on that bus.
    FGnome->AdoptInThisProcess();
    FGnomeHands = OpenGnomeHands();
    Say("mutter is up, " + std::to_string(FGnomeHands->ScreenWidth()) + " x " +
        std::to_string(FGnomeHands->ScreenHeight()));
  } else {
    FDesktop = std::make_unique<TDemoDesktop>();
    if (FOptions.WindowsPrograms)
      FDesktop->SetDrawnFrame({tileplayer::Form1Layout.Width, tileplayer::Form1Layout.Height});
  }
  FShots = MakeShotsFolder(FOptions.ShotsFolder);
  Say("screenshots go to " + FShots.string());
  if (FOptions.OnSway) {
    SetupOnSway();
    return;
  }
  if (FOptions.OnGnome) {
    SetupOnGnome();
    return;
  }

  StartGame(BoardSpot(FDesktop->ScreenWidth(), FDesktop->ScreenHeight(), FOptions.Find));
  if (FOptions.Find) {
    LetPlayerFindBoard();
  } else {
    LayPlayerOnBoard();
  }
  Shoot("start.png");

  const TPoint go = Plus(FDesktop->ClientOrigin(FPlayerWindow), GoButtonCenter);
  FDesktop->ClickAt(go);
  FGoTime = TSteadyClock::now();
  FGoPressed = true;
  Say("pressed Go at " + Text(go));
}

void TDemoPlay::SetupOnSway() {
  // The board on the left, the player's window beside it on the right: the
  // player finds the board on the screen by itself.
  const int width = FSwayDesktop->ScreenWidth();
  const int height = FSwayDesktop->ScreenHeight();
  const int playerWidth = tileplayer::Form1Layout.Width;
  const int playerHeight = tileplayer::Form1Layout.Height;
  if (width < tileplayer::CaptureSize + playerWidth + 3 * Margin || height < playerHeight)
    throw TDriverError("sway's output is " + std::to_string(width) + " x " +
                       std::to_string(height) + "; too small for the board beside the player");
  // A board half off the output is no board to find, yet any click the
  // player made on what shows of it would still reach the game.
  const int boardX = FOptions.HideBoard     ? -tileplayer::CaptureSize / 2
                     : FOptions.GoOverBoard ? width - tileplayer::CaptureSize - Margin
                                            : Margin;
  StartGameOnSway({boardX, (height - tileplayer::CaptureSize) / 2});
  // Go on the tile in column 3, row 4, over whatever the board shows there.
  const TPoint goOnTile{FBoard.X + tileplayer::CellCenter(3) - GoButtonCenter.X,
                        FBoard.Y + tileplayer::CellCenter(4) - GoButtonCenter.Y};
  StartPlayerOnSway(FOptions.GoOverBoard
                        ? goOnTile
                        : TPoint{width - playerWidth - Margin, (height - playerHeight) / 2});
  // sway draws a moved window with its next frame, after the move's answer.
  WaitUntil([] { return false; }, After(FrameWait));
  Shoot("start.png");

  const TPoint go = Plus(FPlayerOrigin, GoButtonCenter);
  FSwayDesktop->ClickAt(go);
  FGoTime = TSteadyClock::now();
  FGoPressed = true;
  Say("pressed Go at " + Text(go));
}

void TDemoPlay::SetupOnGnome() {
  // mutter places both windows where it likes, the player's beside the game's
  // or over it: on Go the player gets out of the way and finds the board by
  // itself.
  const auto nativeLaunch = [this](const std::string& name, const QStringList& arguments) {
    TClientLaunch launch = FGnome->ClientLaunch(SiblingProgram(name), arguments);
    launch.Environment.insert("QT_QPA_PLATFORM", "wayland");
    return launch;
  };
  const std::size_t before = FGnomeHands->ScreenDigest();
  FGame =
      std::make_unique<TChild>("tilegame", nativeLaunch("tilegame", GameArguments(std::nullopt)),
                               "game   | ", [this](const std::string& line) { OnGameLine(line); });
  WaitForGnomeWindow(*FGame, "tilegame", before);
  Say("mutter shows the game's window");
  FPlayer = std::make_unique<TChild>("tileplayer", nativeLaunch("tileplayer", {}), "player | ",
                                     [this](const std::string& line) { OnPlayerLine(line); });
  const TPoint go = WaitForGoButton();
  Shoot("start.png");

  FGnomeHands->ClickAt(go);
  FGoTime = TSteadyClock::now();
  FGoPressed = true;
  Say("pressed Go at " + Text(go));
}

void TDemoPlay::WaitForGnomeWindow(TChild& child, const std::string& name, std::size_t before) {
  std::size_t last = before;
  std::optional<TTimePoint> quietSince;
  const bool ended = WaitUntil(
      [&] {
        if (child.OutputEnded()) return true;
        if (!quietSince || TSteadyClock::now() - *quietSince >= FrameWait) {
          const std::size_t now = FGnomeHands->ScreenDigest();
          if (now != before && now == last && quietSince) return true;
          if (now != last || !quietSince) quietSince = TSteadyClock::now();
          last = now;
        }
        return false;
      },
      After(StartPatience));
  if (child.OutputEnded())
    throw TDriverError(name + " ended before mutter showed its window (" +
                       child.EndedHow().value_or("its output closed") + ")");
  if (!ended)
    throw TDriverError("mutter showed no window of " + name + " within " +
                       std::to_string(StartPatience.count() / 1000) + " s");
}

TPoint TDemoPlay::WaitForGoButton() {
  std::optional<TPoint> last;
  std::optional<TPoint> found;
  TTimePoint nextLook = TSteadyClock::now();
  const bool ended = WaitUntil(
      [&] {
        if (FPlayer->OutputEnded()) return true;
        if (TSteadyClock::now() < nextLook) return false;
        nextLook = After(ScreenPoll);
        last = found;
        found = FGnomeHands->FindGoButton();
        // mutter may still be placing the window the first time it shows.
        return found && found == last;
      },
      After(StartPatience));
  if (found && found == last) {
    Say("the player's window shows its Go button at " + Text(*found));
    return *found;
  }
  if (ended)
    throw TDriverError("tileplayer ended before its window showed (" +
                       FPlayer->EndedHow().value_or("its output closed") + ")");
  throw TDriverError("mutter showed no window of tileplayer with its Go button within " +
                     std::to_string(StartPatience.count() / 1000) + " s");
}

QStringList TDemoPlay::GameArguments(std::optional<TPoint> spot) const {
  QStringList arguments{"--seed", QString::number(FSeed), "--moves",
                        QString::number(FOptions.Moves)};
  if (spot) arguments << "--at" << QString::fromStdString(Text(*spot));
  if (FOptions.Colors) arguments << "--colours" << QString::number(*FOptions.Colors);
  return arguments;
}

TSwayWindow TDemoPlay::WaitForSwayWindow(TChild& child, const std::string& name) {
  std::optional<TSwayWindow> found;
  const bool ended = WaitUntil(
      [&] {
        if (child.OutputEnded()) return true;
        found = FSwayDesktop->FindWindow(child.Pid());
        return found.has_value();
      },
      After(StartPatience));
  if (found) return *found;
  if (ended)
    throw TDriverError(name + " ended before sway showed its window (" +
                       child.EndedHow().value_or("its output closed") + ")");
  throw TDriverError("sway showed no window of " + name + " within " +
                     std::to_string(StartPatience.count() / 1000) + " s");
}

void TDemoPlay::StartGameOnSway(TPoint spot) {
  // Only an X client can place itself; a Wayland one would say so and go on.
  const QStringList arguments =
      GameArguments(FOptions.GameOnXwayland ? std::optional<TPoint>(spot) : std::nullopt);
  TClientLaunch launch =
      FSway->ClientLaunch(SiblingProgram("tilegame"), arguments, FOptions.GameOnXwayland);
  if (!FOptions.GameOnXwayland) launch.Environment.insert("QT_QPA_PLATFORM", "wayland");
  FGame = std::make_unique<TChild>("tilegame", launch, "game   | ",
                                   [this](const std::string& line) { OnGameLine(line); });
  const TSwayWindow shown = WaitForSwayWindow(*FGame, "tilegame");
  // A Wayland window cannot place itself; the compositor places it for the game.
  const TSwayWindow placed = FSwayDesktop->Place(shown, spot);
  FBoard = placed.Origin;
  if (placed.Width != tileplayer::CaptureSize || placed.Height != tileplayer::CaptureSize)
    throw TDriverError("sway shows the game's window " + std::to_string(placed.Width) + " x " +
                       std::to_string(placed.Height) + ", not as large as its board");
  if (FBoard != spot) Say("sway put the board at " + Text(FBoard) + ", not " + Text(spot));
  if (FOptions.GameOnXwayland) {
    // An X client knows where it lies; what it says must be what sway shows.
    WaitUntil([this] { return FRecord.BoardAt() || FGame->OutputEnded(); }, After(StartPatience));
  }
  if (const auto said = FRecord.BoardAt(); said && TPoint{said->X, said->Y} != FBoard)
    throw TDriverError("tilegame says its board is at " + Text({said->X, said->Y}) +
                       ", but sway shows it at " + Text(FBoard));
  if (FOptions.GameOnXwayland && !FRecord.BoardAt())
    throw TDriverError("tilegame under XWayland did not say where its board is");
  Say("sway shows the board at " + Text(FBoard) + " (window " + std::to_string(placed.ConId) + ")");
}

void TDemoPlay::StartPlayerOnSway(TPoint spot) {
  TClientLaunch launch = FSway->ClientLaunch(SiblingProgram("tileplayer"), {}, false);
  FPlayer = std::make_unique<TChild>("tileplayer", launch, "player | ",
                                     [this](const std::string& line) { OnPlayerLine(line); });
  const TSwayWindow placed = FSwayDesktop->Place(WaitForSwayWindow(*FPlayer, "tileplayer"), spot);
  FPlayerOrigin = placed.Origin;
  Say("the player's window lies at " + Text(FPlayerOrigin) +
      (FOptions.GoOverBoard ? ", over the board" : ", beside the board"));
}

std::optional<std::string> TDemoPlay::SearchFault() const {
  if (!OnWayland()) return std::nullopt;
  if (!FFindLine) return "the player never said where the board is";
  if (FOptions.OnGnome) {
    // Nothing tells the demo where mutter put the game; the game's own word
    // on every click is what shows that the player read the right spot.
    if (*FFindLine == NoBoardLine) return "the player found no board on mutter's screen";
    const auto event = ParseGameLine(*FFindLine);
    if (event == std::nullopt || !std::holds_alternative<TBoardAt>(*event))
      return "the player said \"" + *FFindLine + "\" of its search for the board";
    return std::nullopt;
  }
  if (FOptions.HideBoard) {
    if (*FFindLine == NoBoardLine) return std::nullopt;
    return "the board was hidden, but the player said \"" + *FFindLine + "\"";
  }
  if (*FFindLine == NoBoardLine)
    return "the player found no board; sway shows it at " + Text(FBoard);
  const auto event = ParseGameLine(*FFindLine);
  const auto* at = event ? std::get_if<TBoardAt>(&*event) : nullptr;
  if (at == nullptr || TPoint{at->X, at->Y} != FBoard)
    return "the player said \"" + *FFindLine + "\"; sway shows the board at " + Text(FBoard);
  return std::nullopt;
}

std::vector<std::string> TDemoPlay::PlaceFaults() const {
  std::vector<std::string> faults;
  if (!OnWayland()) return faults;
  if (const auto fault = SearchFault()) faults.push_back(*fault);
  if (FOptions.OnGnome) return faults;
  // Only sway knows where a window lies: a native game cannot say, and an X
  // one must say what sway shows.
  if (const auto said = FRecord.BoardAt(); said && TPoint{said->X, said->Y} != FBoard)
    faults.push_back("tilegame said its board is at " + Text({said->X, said->Y}) +
                     ", but sway shows it at " + Text(FBoard));
  return faults;
}

void TDemoPlay::StartGame(TPoint spot) {
  FGame = std::make_unique<TChild>(
      "tilegame", OnXDisplay("tilegame", GameArguments(spot), FOptions.WindowsPrograms),
      "game   | ", [this](const std::string& line) { OnGameLine(line); });
  const bool placed =
      WaitUntil([this] { return FRecord.BoardAt() || FGame->OutputEnded(); }, After(StartPatience));
  if (const auto at = FRecord.BoardAt()) {
    FBoard = {at->X, at->Y};
    if (FBoard != spot) Say("the board landed at " + Text(FBoard) + ", not " + Text(spot));
    return;
  }
  if (placed)
    throw TDriverError("tilegame ended before showing its board (" +
                       FGame->EndedHow().value_or("its output closed") + ")");
  throw TDriverError("tilegame did not report its board within " +
                     std::to_string(StartPatience.count() / 1000) + " s");
}

void TDemoPlay::StartPlayer(const QStringList& arguments) {
  FPlayer = std::make_unique<TChild>(
      "tileplayer", OnXDisplay("tileplayer", arguments, FOptions.WindowsPrograms), "player | ",
      [this](const std::string& line) { OnPlayerLine(line); });
  FPlayerWindow = WaitForPlayerWindow();
}

unsigned long TDemoPlay::WaitForPlayerWindow() {
  std::optional<unsigned long> found;
  // Wine runs a program in a process of its own, not in the one the demo
  // started; any process's window will do there (0).
  const pid_t owner = FOptions.WindowsPrograms ? 0 : static_cast<pid_t>(FPlayer->Pid());
  const bool shown = WaitUntil(
      [&] {
        if (FPlayer->OutputEnded()) return true;
        found = FDesktop->FindShownWindow(tileplayer::Form1Caption, owner);
        return found.has_value();
      },
      After(StartPatience));
  if (found) return *found;
  if (shown)
    throw TDriverError("tileplayer ended before showing its window (" +
                       FPlayer->EndedHow().value_or("its output closed") + ")");
  throw TDriverError("tileplayer's window \"" + std::string(tileplayer::Form1Caption) +
                     "\" did not show within " + std::to_string(StartPatience.count() / 1000) +
                     " s");
}

void TDemoPlay::LayPlayerOnBoard() {
  StartPlayer({});
  const TPoint target{FBoard.X - ImageOffset.X, FBoard.Y - ImageOffset.Y};
  // The window manager may still be placing the new window.
  const TPoint first = FDesktop->WaitUntilSettled(FPlayerWindow, target);
  Say("the player's window 0x" + QString::number(FPlayerWindow, 16).toStdString() +
      " has its picture area at " + Text(Plus(first, ImageOffset)) +
      "; laying it over the board at " + Text(FBoard) +
      (FDesktop->HasWindowManager() ? " by dragging its title bar"
                                    : " (no window manager: moving it)"));
  const int tries = FDesktop->LayClientOriginOn(FPlayerWindow, target);
  Say("the picture area lies on the board after " + std::to_string(tries) +
      (tries == 1 ? " try" : " tries"));
}

void TDemoPlay::LetPlayerFindBoard() {
  StartPlayer({"--find-board"});
  const bool said =
      WaitUntil([this] { return FFindLine || FPlayer->OutputEnded(); }, After(StartPatience));
  if (!FFindLine) {
    if (said)
      throw TDriverError("tileplayer ended before it found the board (" +
                         FPlayer->EndedHow().value_or("its output closed") + ")");
    throw TDriverError("tileplayer did not say where the board is within " +
                       std::to_string(StartPatience.count() / 1000) + " s");
  }
  if (*FFindLine == NoBoardLine)
    throw TDriverError("the player found no board; the game shows it at " + Text(FBoard));
  const auto event = ParseGameLine(*FFindLine);
  const auto* at = event ? std::get_if<TBoardAt>(&*event) : nullptr;
  if (at == nullptr || TPoint{at->X, at->Y} != FBoard)
    throw TDriverError("the player said \"" + *FFindLine + "\"; the game shows its board at " +
                       Text(FBoard));
  // The player's word alone does not put its markers on the tiles: its window
  // must be back, and lie there.
  FPlayerWindow = WaitForPlayerWindow();
  const TPoint target{FBoard.X - ImageOffset.X, FBoard.Y - ImageOffset.Y};
  const TPoint origin = FDesktop->WaitUntilSettled(FPlayerWindow, target);
  if (origin != target)
    throw TDriverError("the player found the board at " + Text(FBoard) +
                       ", but its picture area lies at " + Text(Plus(origin, ImageOffset)));
  Say("the player found the board at " + Text(FBoard) + " and lies on it");
}

void TDemoPlay::OnPlayerLine(const std::string& line) {
  // The search's answer comes before Go, or on Wayland right after it; the play's
  // lines are what the checks read.
  const bool searching = OnWayland() ? FGoPressed : FOptions.Find && !FGoPressed;
  if (searching && !FFindLine && (line == NoBoardLine || line.starts_with("board at "))) {
    FFindLine = line;
    return;
  }
  FRecord.Player.push_back(line);
}

void TDemoPlay::OnGameLine(const std::string& line) {
  if (const auto event = ParseGameLine(line)) {
    FRecord.Game.push_back(*event);
  } else {
    FRecord.UnknownGameLines.push_back(line);
  }
  const auto after = FOptions.MovePointerAfterMoves;
  if (!after || FRecord.PointerMovedAfter || FMoveAwayDue ||
      FRecord.GoodMoves().size() != static_cast<std::size_t>(*after))
    return;
  // The player waits a move's wait after a move before it looks at the
  // pointer; the hand is taken back well within that. On wlroots the player
  // counts input that comes while its click is still being handled as its
  // own, so the hand comes a moment later there, as a user's would.
  if (OnWayland()) {
    FMoveAwayDue = After(HandAfterClick);
  } else {
    MoveAway();
  }
}

void TDemoPlay::MoveAway() {
  const TPoint away{Hands().ScreenWidth() - AwayFromCorner,
                    Hands().ScreenHeight() - AwayFromCorner};
  Hands().MoveTo(away);
  FRecord.PointerMovedAfter = FRecord.Game.size();
  Say("moved the pointer away to " + Text(away) + " after " +
      std::to_string(*FOptions.MovePointerAfterMoves) + " good moves");
}

bool TDemoPlay::PlayOver() const {
  // On Wayland a run that found no board ends there, with no pass at all.
  const bool noBoard = OnWayland() && FFindLine == NoBoardLine;
  return FPlayer->OutputEnded() || FGame->OutputEnded() || PlayerStopped(FRecord.Player) || noBoard;
}

bool TDemoPlay::WaitUntil(const std::function<bool()>& done, TTimePoint deadline) {
  // Wakes the loop when neither program writes, to look at the clock and for Ctrl-C.
  QTimer tick;
  tick.start(LongestQuietWait);
  for (;;) {
    for (TChild* child : {FGame.get(), FPlayer.get()})
      if (child != nullptr) child->Deliver(FOut);
    if (InterruptSeen != 0) throw TDriverError("interrupted");
    if (FMoveAwayDue && TSteadyClock::now() >= *FMoveAwayDue) {
      FMoveAwayDue.reset();
      MoveAway();
    }
    if (done()) return true;
    if (TSteadyClock::now() >= deadline) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void TDemoPlay::WatchPlay() {
  const TTimePoint deadline = FGoTime + std::chrono::seconds(FOptions.TimeoutSeconds);
  // A player that ignored the press of Go would otherwise keep the demo
  // waiting for the whole timeout.
  FOutcome.NoFirstPass =
      !WaitUntil([this] { return !FRecord.Player.empty() || FFindLine || PlayOver(); },
                 std::min(deadline, FGoTime + FirstPassPatience));
  if (!FOutcome.NoFirstPass)
    FOutcome.TimedOut = !WaitUntil([this] { return PlayOver(); }, deadline);
  FOutcome.PlaySeconds = SecondsSince(FGoTime);
  const std::string after = std::to_string(static_cast<int>(FOutcome.PlaySeconds)) + " s after Go";
  if (FOutcome.NoFirstPass || FOutcome.TimedOut) {
    Say("gave up waiting " + after);
  } else {
    Say("the player stopped " + after + "; watching " + std::to_string(GracePeriod.count() / 1000) +
        " s more for clicks");
  }
  WaitUntil([] { return false; }, After(GracePeriod));
  FOutcome.PlayerEnded = FPlayer->EndedHow();
  FOutcome.GameEnded = FGame->EndedHow();
  FOutcome.PlaceFaults = PlaceFaults();
}

void TDemoPlay::CloseBoth() {
  FPlayer->Stop();
  FGame->Stop();
  FPlayer->Deliver(FOut);
  FGame->Deliver(FOut);
}

void TDemoPlay::Shoot(const char* name) {
  const std::filesystem::path file = FShots / name;
  Hands().SaveScreenshot(file);
  Say("saved " + file.string());
}

int TDemoPlay::Summarise() {
  const auto faults = PlayFaults(FOptions, FOutcome, FRecord);
  for (const std::string& line : SummaryLines(FRecord, FOutcome, FShots, faults)) Say(line);
  return faults.empty() ? 0 : 1;
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGINT, &action, nullptr) != 0 || sigaction(SIGTERM, &action, nullptr) != 0)
    throw TDriverError("cannot handle SIGINT and SIGTERM");
}

int PlayDemo(const TDemoOptions& options, std::ostream& out) {
  TDemoPlay play(options, out);
  return play.Run();
}

}  // namespace tiledemo
