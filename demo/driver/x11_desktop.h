// The X display in $DISPLAY: the game places its board itself, and the demo
// lays the player's window on it by the title bar, or lets the player find it.
#pragma once

#include <sys/types.h>

#include <optional>

#include "demo_desktop.h"
#include "demo_stage.h"
#include "x11_hands.h"

namespace tiledemo {

class TX11Desktop : public THandsDesktop<TX11Hands> {
 public:
  explicit TX11Desktop(TDemoStage& stage) : FStage(stage) {}

  std::string Describe() const override { return {}; }
  void StartSession() override { FHands.emplace(); }
  void PlaceGame() override;
  void StartPlayer() override;
  TPoint FindGo() override;

  std::optional<std::string> SessionFault() override { return std::nullopt; }
  // Only the game says where its board lies.
  std::optional<TPoint> BoardShownAt() const override { return std::nullopt; }
  std::string ShowerName() const override { return "the game"; }
  // X servers stamp a press with the sender's own time.
  int StampSlackMs() const override { return 0; }

 protected:
  // Returns how to start program `name` of the demo with `arguments`.
  virtual TClientLaunch Launch(const std::string& name, const QStringList& arguments) const;
  // Returns the process whose window is the player's, 0 for any.
  virtual pid_t WindowOwner() const;

  TDemoStage& FStage;

 private:
  unsigned long WaitForPlayerWindow();
  // Drags the player's window until its picture area lies on the board.
  void LayPlayerOnBoard();
  // Checks that the player started with --find-board found the board and lies on it.
  void LetPlayerFindBoard();

  TPoint FBoard;
  unsigned long FPlayerWindow = 0;
};

}  // namespace tiledemo
