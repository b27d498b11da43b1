// Clicks on a real headless KWin as a native client of the test's own receives
// them, and the stop when someone else moves the pointer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <QDBusMessage>
#include <QProcess>
#include <QProcessEnvironment>

#include "kwin_desktop.h"
#include "kwin_fake_pointer.h"
#include "kwin_mouse.h"
#include "kwin_outputs.h"
#include "kwin_pointer_watch.h"
#include "kwin_session.h"
#include "pointer_expectations.h"
#include "session_bus.h"
#include "test_client.h"

namespace tileplayer::test {
namespace {

class TKwinMouseTest : public TKwinTest {};

TEST_F(TKwinMouseTest, ClicksLandOnceExactlyWhereAsked) {
  TTestClient client;
  TKwinMouse mouse(std::make_shared<TKwinDesktop>());
  ExpectClicksLandWhereAsked(
      client, "Virtual-0", "Virtual-1", OutputWidth, [&](int x, int y) { mouse.ClickAt(x, y); },
      // The program's own clicks are not the user's.
      [&] { EXPECT_FALSE(mouse.UserInputSinceMark()); });
}

TEST_F(TKwinMouseTest, TheFirstClickOfANewMouseLands) {
  TTestClient client;
  const TRect area{200, 150, 600, 550};
  const int surface = client.ShowLayer("Virtual-0", 0, 0, area, 1, LayoutPattern);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(::testing::Message() << "mouse " << round + 1);
    // A connection of its own each time, as a program starting anew has. The
    // test's client reads KWin's events only when asked: it takes in the new
    // device before the click (see TKwinXwaylandTest for a client that does
    // so on its own).
    TKwinMouse mouse(std::make_shared<TKwinDesktop>());
    client.WaitForPointer();
    TPointerView view;
    ExpectNoClick(view, client.TakeEvents());
    mouse.ClickAt(area.Left + 10 + round, area.Top + 20);
    client.Sync();
    ExpectOneClick(view, client.TakeEvents(), surface, 10 + round, 20);
  }
}

TEST_F(TKwinMouseTest, ClicksLandOnAScaledOutputInLayoutPixels) {
  TKwinOutputs().Place("Virtual-0", 0, 0, 2);
  TTestClient client;
  const TRect area{30, 40, 430, 440};
  const int surface = client.ShowLayer("Virtual-0", 0, 0, area, 2, LayoutPattern);
  TKwinMouse mouse(std::make_shared<TKwinDesktop>());
  client.WaitForPointer();
  TPointerView view;
  ExpectNoClick(view, client.TakeEvents());
  mouse.ClickAt(area.Left + CellCenter(10), area.Top + CellCenter(3));
  client.Sync();
  ExpectOneClick(view, client.TakeEvents(), surface, CellCenter(10), CellCenter(3));
}

// The user's own hand on the pointer: another device, of another connection.
class THand {
 public:
  THand() : FDesktop(std::make_shared<TKwinDesktop>()), FPointer(FDesktop->Wayland) {}
  void MoveTo(int x, int y) { FPointer.MoveTo(x, y); }

 private:
  std::shared_ptr<TKwinDesktop> FDesktop;
  TKwinFakePointer FPointer;
};

// Waits until `mouse` sees the user's input, at most 2 s: KWin's report of a
// move reaches the player a moment after the move.
bool SeesUserInput(TKwinMouse& mouse) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!mouse.UserInputSinceMark()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST_F(TKwinMouseTest, SeesThePointerMovedAwayFromTheLastClick) {
  TKwinMouse mouse(std::make_shared<TKwinDesktop>());
  THand hand;
  mouse.ClickAt(400, 300);
  // Quiet: nothing but the program's own clicks.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(mouse.UserInputSinceMark());

  hand.MoveTo(410, 300);
  EXPECT_TRUE(SeesUserInput(mouse));
  // The next click takes the pointer back: a run goes on from there.
  mouse.ClickAt(500, 300);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(mouse.UserInputSinceMark());

  // Away and back to the very pixel between two checks still counts.
  hand.MoveTo(600, 600);
  hand.MoveTo(500, 300);
  EXPECT_TRUE(SeesUserInput(mouse));

  // Mark takes the pointer as it is now.
  hand.MoveTo(700, 100);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  mouse.Mark();
  EXPECT_FALSE(mouse.UserInputSinceMark());
}

// Asks KWin whether the script named `plugin` is loaded.
bool ScriptLoaded(const QString& plugin) {
  TSessionBus bus;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
      QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("isScriptLoaded"));
  call.setArguments({plugin});
  const QDBusMessage reply = bus->call(call);
  return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

// What a program that ends without unloading its script leaves behind: run
// as a process of its own by the test below.
TEST(TOrphanedWatchTest, LeavesItsScriptLoaded) {
  if (std::getenv("TILEPLAYER_TEST_ORPHAN_WATCH") == nullptr)
    GTEST_SKIP() << "run by TKwinMouseTest.AScriptLeftBehindUnloadsItself";
  TSessionBus bus;
  new TKwinPointerWatch(bus);
  std::_Exit(0);
}

TEST_F(TKwinMouseTest, AScriptLeftBehindUnloadsItself) {
  QProcess orphan;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TILEPLAYER_TEST_ORPHAN_WATCH"), QStringLiteral("1"));
  orphan.setProcessEnvironment(environment);
  orphan.start(QStringLiteral("/proc/self/exe"),
               {QStringLiteral("--gtest_filter=TOrphanedWatchTest.*")});
  ASSERT_TRUE(orphan.waitForStarted(10000));
  // The first watch of a process is named after it.
  const QString plugin = QStringLiteral("tileplayer-pointer-%1-0").arg(orphan.processId());
  ASSERT_TRUE(orphan.waitForFinished(30000));
  ASSERT_EQ(orphan.exitCode(), 0) << orphan.readAllStandardOutput().toStdString();
  ASSERT_TRUE(ScriptLoaded(plugin));
  // Its reports go nowhere now; after some moves it asks and goes.
  THand hand;
  for (int i = 0; i < 70; ++i) hand.MoveTo(100 + i * 5, 300);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ScriptLoaded(plugin) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(ScriptLoaded(plugin)) << plugin.toStdString() << " stayed loaded";
}

TEST_F(TKwinMouseTest, ManyClicksInARowAreNeverTakenForTheUsers) {
  TKwinMouse mouse(std::make_shared<TKwinDesktop>());
  mouse.Mark();
  for (int i = 0; i < 40; ++i) {
    mouse.ClickAt(100 + (i % 10) * CellPitch, 100 + (i / 10) * CellPitch);
    ASSERT_FALSE(mouse.UserInputSinceMark()) << "after click " << i + 1;
  }
}

}  // namespace
}  // namespace tileplayer::test
