// A private headless mutter (GNOME's compositor) with its own session bus and
// PipeWire: mutter places both windows where it likes, the player's beside the
// game's or over it; the demo finds the Go button in a picture of the screen,
// and on Go the player gets out of the way and finds the board by itself.
#include <chrono>
#include <optional>

#include "demo_desktop.h"
#include "demo_stage.h"
#include "gnome_hands.h"
#include "headless_session.h"

namespace tiledemo {

namespace {

// mutter stamps a remote desktop's press when it serves the D-Bus call, not
// when the player sent it: seen 8 ms late while the machine was building.
constexpr int MutterStampSlackMs = 20;

class TMutterDesktop final : public THandsDesktop<TGnomeHands> {
 public:
  explicit TMutterDesktop(TDemoStage& stage) : FStage(stage) {}
  // The hands work in the session, which the base would outlive them by.
  ~TMutterDesktop() override { FHands.reset(); }

  std::string Describe() const override {
    return ", on a private headless mutter, the game a native Wayland client";
  }
  void StartSession() override;
  void PlaceGame() override;
  void StartPlayer() override { FStage.StartPlayer(FSession->NativeLaunch("tileplayer", {})); }
  TPoint FindGo() override;

  std::optional<std::string> SessionFault() override { return FSession->Fault(); }
  // Nothing tells the demo where mutter put the game; the game's own word on
  // every click is what shows that the player read the right spot.
  std::optional<TPoint> BoardShownAt() const override { return std::nullopt; }
  std::string ShowerName() const override { return "mutter"; }
  int StampSlackMs() const override { return MutterStampSlackMs; }

 private:
  TDemoStage& FStage;
  // The session outlives everything that runs on it.
  std::optional<THeadlessSession> FSession;
};

void TMutterDesktop::StartSession() {
  FSession.emplace("gnome", QStringList{});
  // The demo's hands are a remote desktop session of their own on that bus.
  for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
    qputenv(name, FSession->Variable(name).toUtf8());
  FHands.emplace();
  const TPoint size = ScreenSize();
  FStage.Say("mutter is up, " + std::to_string(size.X) + " x " + std::to_string(size.Y));
}

void TMutterDesktop::PlaceGame() {
  // The whole screen is the only witness of the window's arrival: it changes,
  // then stays still for a few frames.
  const std::size_t before = FHands->ScreenDigest();
  TChild& game =
      FStage.StartGame(FSession->NativeLaunch("tilegame", FStage.GameArguments(std::nullopt)));
  std::size_t last = before;
  std::optional<TTimePoint> quietSince;
  FStage.AwaitShown(game, "mutter showed its window", "mutter showed no window of tilegame", [&] {
    if (quietSince && TSteadyClock::now() - *quietSince < FrameWait) return false;
    const std::size_t now = FHands->ScreenDigest();
    const bool settled = now != before && now == last && quietSince;
    if (now != last || !quietSince) quietSince = TSteadyClock::now();
    last = now;
    return settled;
  });
  FStage.Say("mutter shows the game's window");
}

TPoint TMutterDesktop::FindGo() {
  return FStage.AwaitGoButton("mutter", [this] { return FHands->FindGoButton(); });
}

}  // namespace

std::unique_ptr<TDemoDesktop> MakeGnomeDesktop(TDemoStage& stage) {
  return std::make_unique<TMutterDesktop>(stage);
}

}  // namespace tiledemo
