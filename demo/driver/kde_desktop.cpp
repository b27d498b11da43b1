// A private headless KWin (KDE Plasma's compositor) with its own session bus:
// the game a native Wayland client, placed by a KWin script on the left, the
// player's window beside it on the right; clicks through fake input and
// screenshots through ScreenShot2, by the player's own KWin backend. KWin
// authorises both the player and the demo itself, by the desktop entries the
// session's launcher writes for them.
#include <QCoreApplication>
#include <chrono>
#include <optional>

#include "demo_desktop.h"
#include "demo_stage.h"
#include "driver_error.h"
#include "form_layout.h"
#include "headless_session.h"
#include "kwin_hands.h"
#include "run_constants.h"

namespace tiledemo {

namespace {

// Room between the output's edge, the board and the player's window.
constexpr int Margin = 40;
// KWin stamps a fake input press when it handles it, not when the player sent
// it: a few milliseconds late on a busy machine.
constexpr int KwinStampSlackMs = 20;

class TKdeDesktop final : public THandsDesktop<TKwinHands> {
 public:
  explicit TKdeDesktop(TDemoStage& stage) : FStage(stage) {}
  // The hands work in the session, which the base would outlive them by.
  ~TKdeDesktop() override { FHands.reset(); }

  std::string Describe() const override {
    return ", on a private headless KWin, the game a native Wayland client";
  }
  void StartSession() override;
  void PlaceGame() override;
  void StartPlayer() override;
  TPoint FindGo() override;

  std::optional<std::string> SessionFault() override { return FSession->Fault(); }
  std::optional<TPoint> BoardShownAt() const override { return FBoard; }
  std::string ShowerName() const override { return "KWin"; }
  int StampSlackMs() const override { return KwinStampSlackMs; }

 private:
  TDemoStage& FStage;
  // The session outlives everything that runs on it.
  std::optional<THeadlessSession> FSession;
  std::optional<TPoint> FBoard;
};

void TKdeDesktop::StartSession() {
  // KWin lets the player, and the demo's own hands, read the screen and click
  // only by a desktop entry naming each.
  FSession.emplace("kwin", QStringList{"--authorize", SiblingProgram("tileplayer"), "--authorize",
                                       QCoreApplication::applicationFilePath()});
  for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY"})
    qputenv(name, FSession->Variable(name).toUtf8());
  FHands.emplace();
  const TPoint size = ScreenSize();
  FStage.Say("KWin is up, " + std::to_string(size.X) + " x " + std::to_string(size.Y));
}

void TKdeDesktop::PlaceGame() {
  const TPoint size = ScreenSize();
  if (size.X < tileplayer::CaptureSize + tileplayer::Form1Layout.Width + 3 * Margin ||
      size.Y < tileplayer::Form1Layout.Height)
    throw TDriverError("KWin's output is " + std::to_string(size.X) + " x " +
                       std::to_string(size.Y) + "; too small for the board beside the player");
  const TPoint spot{Margin, (size.Y - tileplayer::CaptureSize) / 2};
  TChild& game =
      FStage.StartGame(FSession->NativeLaunch("tilegame", FStage.GameArguments(std::nullopt)));
  // A Wayland window cannot place itself; a KWin script places it for the game.
  FHands->PlaceWindowsOf(game.Pid(), spot);
  TTimePoint nextLook = TSteadyClock::now();
  FStage.AwaitShown(game, "KWin showed its board where the demo put it",
                    "KWin showed no board of tilegame at " + PointText(spot), [&] {
                      if (TSteadyClock::now() < nextLook) return false;
                      nextLook = After(ScreenPoll);
                      FBoard = FHands->FindBoard();
                      return FBoard == spot;
                    });
  FStage.Say("KWin shows the board at " + PointText(*FBoard));
}

void TKdeDesktop::StartPlayer() {
  const TPoint size = ScreenSize();
  const TPoint spot{size.X - tileplayer::Form1Layout.Width - Margin,
                    (size.Y - tileplayer::Form1Layout.Height) / 2};
  TChild& player = FStage.StartPlayer(FSession->NativeLaunch("tileplayer", {}));
  FHands->PlaceWindowsOf(player.Pid(), spot);
}

TPoint TKdeDesktop::FindGo() {
  return FStage.AwaitGoButton("KWin", [this] { return FHands->FindGoButton(); });
}

}  // namespace

std::unique_ptr<TDemoDesktop> MakeKdeDesktop(TDemoStage& stage) {
  return std::make_unique<TKdeDesktop>(stage);
}

}  // namespace tiledemo
