// A private headless sway: the game placed by sway's IPC on the left, the
// player's window beside it on the right (or over it, Go on a tile); clicks through
// wlr-virtual-pointer and screenshots through wlr-screencopy, by the player's own wlroots backend.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <chrono>
#include <optional>

#include "demo_desktop.h"
#include "demo_stage.h"
#include "driver_error.h"
#include "form_layout.h"
#include "go_button.h"
#include "headless_session.h"
#include "run_constants.h"
#include "wlroots_hands.h"

namespace tiledemo {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds PlacePatience(3000);
constexpr milliseconds Poll(20);
constexpr int SwaymsgPatienceMs = 5000;
// Room between the output's edge, the board and the player's window.
constexpr int Margin = 40;
// XWayland stamps a press when it reads it from the compositor, as late as the
// machine keeps it from running: 3 ms on an idle machine, 35 ms beside a
// sanitizer build, with no bound on a busy one. Its stamps can tell a player
// that waits between clicks from one that does not, but not time the wait;
// the wait is timed to the millisecond where the game is a native client,
// which sees the player's own times.
constexpr int XwaylandStampSlackMs = tileplayer::ClickGapMs / 2;

// A window as sway shows it.
struct TSwayWindow {
  long long ConId = 0;
  long long Pid = 0;
  // The top-left pixel of its container, borders included.
  TPoint Container;
  // The top-left pixel of its contents in the output layout.
  TPoint Origin;
  int Width = 0;
  int Height = 0;
};

// Finds the view of process `pid` among `node` and the nodes below it.
std::optional<TSwayWindow> FindIn(const QJsonObject& node, long long pid) {
  if (node.value("pid").toInteger(-1) == pid && node.value("visible").toBool()) {
    const QJsonObject rect = node.value("rect").toObject();
    const QJsonObject inside = node.value("window_rect").toObject();
    const TPoint container{rect.value("x").toInt(), rect.value("y").toInt()};
    return TSwayWindow{
        node.value("id").toInteger(),
        pid,
        container,
        {container.X + inside.value("x").toInt(), container.Y + inside.value("y").toInt()},
        inside.value("width").toInt(),
        inside.value("height").toInt()};
  }
  for (const char* children : {"nodes", "floating_nodes"})
    for (const QJsonValue child : node.value(children).toArray())
      if (auto found = FindIn(child.toObject(), pid)) return found;
  return std::nullopt;
}

class TSwayDesktop final : public THandsDesktop<TWlrootsHands> {
 public:
  explicit TSwayDesktop(TDemoStage& stage)
      : FStage(stage), FXwayland(stage.Options().GameOnXwayland) {}
  // The hands work in the session, which the base would outlive them by.
  ~TSwayDesktop() override { FHands.reset(); }

  std::string Describe() const override {
    return std::string(", on a private headless sway, the game ") +
           (FXwayland ? "under XWayland" : "a native Wayland client");
  }
  void StartSession() override;
  void PlaceGame() override;
  void StartPlayer() override;
  TPoint FindGo() override { return GoButtonCenter(FPlayerOrigin); }

  std::optional<std::string> SessionFault() override { return FSession->Fault(); }
  std::optional<TPoint> BoardShownAt() const override;
  std::string ShowerName() const override { return "sway"; }
  // The wlroots virtual pointer carries the sender's own times.
  int StampSlackMs() const override { return FXwayland ? XwaylandStampSlackMs : 0; }

 private:
  // Runs swaymsg with `arguments` and returns what it wrote. Throws
  // TDriverError when sway refuses or does not answer.
  QByteArray Swaymsg(const QStringList& arguments) const;
  // Returns the shown window of process `pid`, or nothing while sway shows none.
  std::optional<TSwayWindow> FindWindow(long long pid) const;
  // Waits until sway shows a window of `child`.
  TSwayWindow WaitForWindow(TChild& child);
  // Floats `window` and moves its contents' top-left to `target`, and returns
  // where sway then shows it: at `target` unless sway would not put it there
  // within a few seconds.
  TSwayWindow Place(const TSwayWindow& window, TPoint target);

  TDemoStage& FStage;
  bool FXwayland;
  // The session outlives everything that runs on it.
  std::optional<THeadlessSession> FSession;
  TPoint FBoard;
  TPoint FPlayerOrigin;
};

std::optional<TPoint> TSwayDesktop::BoardShownAt() const {
  // Asked again once the play is over: where sway moved the game's window
  // meanwhile, the player is judged by where the board went, and the move is
  // named, so that a fault of the desktop is not taken for one of the player.
  std::optional<TSwayWindow> now;
  try {
    now = FindWindow(FStage.Game().Pid());
  } catch (const TDriverError&) {
    return FBoard;
  }
  if (!now || now->Origin == FBoard) return FBoard;
  FStage.Say("sway moved the game's window during the play: from " + PointText(FBoard) + " to " +
             PointText(now->Origin));
  return now->Origin;
}

void TSwayDesktop::StartSession() {
  FSession.emplace("sway", FXwayland ? QStringList{"--xwayland"} : QStringList{});
  const std::string socket =
      (FSession->Variable("XDG_RUNTIME_DIR") + "/" + FSession->Variable("WAYLAND_DISPLAY"))
          .toStdString();
  FHands.emplace(socket);
  FStage.Say("sway is up at " + socket);
}

QByteArray TSwayDesktop::Swaymsg(const QStringList& arguments) const {
  QProcess swaymsg;
  swaymsg.start("swaymsg", QStringList{"-s", FSession->Variable("SWAYSOCK")} + arguments);
  if (!swaymsg.waitForFinished(SwaymsgPatienceMs))
    throw TDriverError("swaymsg " + arguments.join(' ').toStdString() + " got no answer from sway");
  const QByteArray output = swaymsg.readAllStandardOutput();
  if (swaymsg.exitStatus() != QProcess::NormalExit || swaymsg.exitCode() != 0)
    throw TDriverError("sway refused swaymsg " + arguments.join(' ').toStdString() + ": " +
                       (output + swaymsg.readAllStandardError()).trimmed().toStdString());
  return output;
}

std::optional<TSwayWindow> TSwayDesktop::FindWindow(long long pid) const {
  const QJsonDocument tree = QJsonDocument::fromJson(Swaymsg({"-r", "-t", "get_tree"}));
  return FindIn(tree.object(), pid);
}

TSwayWindow TSwayDesktop::WaitForWindow(TChild& child) {
  std::optional<TSwayWindow> found;
  FStage.AwaitShown(child, "sway showed its window", "sway showed no window of " + child.Name(),
                    [&] {
                      found = FindWindow(child.Pid());
                      return found.has_value();
                    });
  return *found;
}

TSwayWindow TSwayDesktop::Place(const TSwayWindow& window, TPoint target) {
  const QString criteria = QStringLiteral("[con_id=%1] ").arg(window.ConId);
  Swaymsg({criteria + "floating enable"});
  TSwayWindow now = window;
  const auto deadline = TSteadyClock::now() + PlacePatience;
  for (;;) {
    if (const auto found = FindWindow(window.Pid)) now = *found;
    if (now.Origin == target || TSteadyClock::now() >= deadline) return now;
    // sway moves the container; its contents lie inside it by the border, if any.
    const TPoint container{target.X - (now.Origin.X - now.Container.X),
                           target.Y - (now.Origin.Y - now.Container.Y)};
    Swaymsg({criteria +
             QStringLiteral("move absolute position %1 %2").arg(container.X).arg(container.Y)});
    QThread::msleep(static_cast<unsigned long>(Poll.count()));
  }
}

void TSwayDesktop::PlaceGame() {
  // The board on the left, the player's window beside it on the right: the
  // player finds the board on the screen by itself.
  const TPoint size = ScreenSize();
  if (size.X < tileplayer::CaptureSize + tileplayer::Form1Layout.Width + 3 * Margin ||
      size.Y < tileplayer::Form1Layout.Height)
    throw TDriverError("sway's output is " + std::to_string(size.X) + " x " +
                       std::to_string(size.Y) + "; too small for the board beside the player");
  // A board half off the output is no board to find, yet any click the
  // player made on what shows of it would still reach the game. A player
  // laid over the board needs room on its left.
  const int left = FStage.Options().HideBoard     ? -tileplayer::CaptureSize / 2
                   : FStage.Options().GoOverBoard ? size.X - tileplayer::CaptureSize - Margin
                                                  : Margin;
  const TPoint spot{left, (size.Y - tileplayer::CaptureSize) / 2};
  // Only an X client can place itself; a Wayland one would say so and go on.
  TClientLaunch launch = FSession->ClientLaunch(
      SiblingLaunch("tilegame",
                    FStage.GameArguments(FXwayland ? std::optional(spot) : std::nullopt)),
      FXwayland);
  launch.Environment.insert("QT_QPA_PLATFORM", FXwayland ? "xcb" : "wayland");
  TChild& game = FStage.StartGame(launch);
  // A Wayland window cannot place itself; the compositor places it for the game.
  const TSwayWindow placed = Place(WaitForWindow(game), spot);
  FBoard = placed.Origin;
  if (placed.Width != tileplayer::CaptureSize || placed.Height != tileplayer::CaptureSize)
    throw TDriverError("sway shows the game's window " + std::to_string(placed.Width) + " x " +
                       std::to_string(placed.Height) + ", not as large as its board");
  if (FBoard != spot)
    FStage.Say("sway put the board at " + PointText(FBoard) + ", not " + PointText(spot));
  if (FXwayland) {
    // An X client knows where it lies; what it says must be what sway shows.
    FStage.WaitUntil([&] { return FStage.Record().BoardAt() || game.OutputEnded(); },
                     After(StartPatience));
    if (!FStage.Record().BoardAt())
      throw TDriverError("tilegame under XWayland did not say where its board is");
  }
  if (const auto said = FStage.Record().BoardAt(); said && TPoint{said->X, said->Y} != FBoard)
    throw TDriverError("tilegame says its board is at " + PointText({said->X, said->Y}) +
                       ", but sway shows it at " + PointText(FBoard));
  FStage.Say("sway shows the board at " + PointText(FBoard) + " (window " +
             std::to_string(placed.ConId) + ")");
}

void TSwayDesktop::StartPlayer() {
  const TPoint size = ScreenSize();
  const bool overBoard = FStage.Options().GoOverBoard;
  // Over the board, Go lies on the tile in column 3, row 4.
  const TPoint go = GoButtonCenter({0, 0});
  const TPoint spot = overBoard ? TPoint{FBoard.X + tileplayer::CellCenter(3) - go.X,
                                         FBoard.Y + tileplayer::CellCenter(4) - go.Y}
                                : TPoint{size.X - tileplayer::Form1Layout.Width - Margin,
                                         (size.Y - tileplayer::Form1Layout.Height) / 2};
  TChild& player = FStage.StartPlayer(FSession->ClientLaunch(SiblingLaunch("tileplayer", {})));
  FPlayerOrigin = Place(WaitForWindow(player), spot).Origin;
  FStage.Say("the player's window lies at " + PointText(FPlayerOrigin) +
             (overBoard ? ", over the board" : ", beside the board"));
  // sway draws a moved window with its next frame, after the move's answer.
  FStage.WaitUntil([] { return false; }, After(FrameWait));
}

}  // namespace

std::unique_ptr<TDemoDesktop> MakeSwayDesktop(TDemoStage& stage) {
  return std::make_unique<TSwayDesktop>(stage);
}

}  // namespace tiledemo
