// The user taking the mouse back on a real headless sway: a second virtual
// pointer, on a connection of its own, plays the user.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sway_session.h"
#include "wayland_connection.h"
#include "wlroots_idle_watch.h"
#include "wlroots_pointer.h"

namespace tileplayer::test {
namespace {

// Longer than the watch's idle timeout, so that the seat goes idle between the
// events and every event after a pause is reported afresh.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

class TWlrootsIdleWatchTest : public TSwayTest {
 protected:
  void SetUp() override {
    TSwayTest::SetUp();
    if (IsSkipped()) return;
    FPlayer = std::make_unique<TWaylandConnection>();
    FPointer = std::make_unique<TWlrootsPointer>(*FPlayer);
    FWatch = std::make_unique<TWlrootsIdleWatch>(*FPlayer);
    FUserConnection = std::make_unique<TWaylandConnection>();
    FUser = std::make_unique<TWlrootsPointer>(*FUserConnection);
    Pause();
  }
  // Four clicks a move, as a run makes them.
  void PlayAMove() {
    const int points[][2] = {{100, 100}, {400, 100}, {100, 400}, {400, 400}};
    for (const auto& point : points) {
      FPointer->ClickAt(point[0], point[1]);
      Pause();
    }
  }

  std::unique_ptr<TWaylandConnection> FPlayer;
  std::unique_ptr<TWlrootsPointer> FPointer;
  std::unique_ptr<TWlrootsIdleWatch> FWatch;
  std::unique_ptr<TWaylandConnection> FUserConnection;
  std::unique_ptr<TWlrootsPointer> FUser;
};

TEST_F(TWlrootsIdleWatchTest, TheRunsOwnClicksAreNotTheUsers) {
  RecordProperty("protocol", FWatch->ProtocolName());
  FWatch->Mark();
  for (int move = 0; move < 3; ++move) PlayAMove();
  EXPECT_FALSE(FWatch->ForeignInputSinceMark());
}

TEST_F(TWlrootsIdleWatchTest, SeesTheUserMoveThePointer) {
  FWatch->Mark();
  PlayAMove();
  FUser->MoveTo(900, 500);
  EXPECT_TRUE(FWatch->ForeignInputSinceMark());
  // And goes on saying so until told to forget.
  PlayAMove();
  EXPECT_TRUE(FWatch->ForeignInputSinceMark());
}

TEST_F(TWlrootsIdleWatchTest, SeesTheUserClickBetweenTheRunsClicks) {
  FWatch->Mark();
  FPointer->ClickAt(100, 100);
  Pause();
  FUser->ClickAt(700, 300);
  Pause();
  FPointer->ClickAt(400, 100);
  EXPECT_TRUE(FWatch->ForeignInputSinceMark());
}

TEST_F(TWlrootsIdleWatchTest, ForgetsWhatCameBeforeTheMark) {
  FUser->MoveTo(900, 500);
  Pause();
  FWatch->Mark();
  PlayAMove();
  EXPECT_FALSE(FWatch->ForeignInputSinceMark());
}

}  // namespace
}  // namespace tileplayer::test
