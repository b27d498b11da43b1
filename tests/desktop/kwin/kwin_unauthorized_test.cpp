// The backend and the player on a KWin that no desktop entry tells to trust
// them: one line that says what to do, never a crash or a connection that KWin
// ends; and the player plays once it has written its own entry.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "desktop_error.h"
#include "kde_entry.h"
#include "kwin_backend.h"
#include "kwin_desktop.h"
#include "kwin_session.h"

namespace tileplayer::test {
namespace {

class TUnauthorizedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UnderKwin()) GTEST_SKIP() << "no KWin: run under tests/run-with-kwin.sh";
    if (std::getenv("TILEPLAYER_TEST_UNAUTHORIZED") == nullptr)
      GTEST_SKIP() << "this process is authorised: run it under tests/run-with-kwin.sh without "
                      "--authorize, and TILEPLAYER_TEST_UNAUTHORIZED=1";
  }
};

TEST_F(TUnauthorizedTest, ScreenAndMouseSayWhatToDo) {
  const std::unique_ptr<TBackend> backend = kwin::MakeBackend();
  // KWin is there: the backend is the one to choose, and says so.
  EXPECT_EQ(backend->StartProblem(), "");
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "screen" : "mouse");
    try {
      if (which == 0)
        backend->CreateScreen();
      else
        backend->CreateMouse();
      ADD_FAILURE() << "KWin let an unauthorised program in";
    } catch (const TDesktopError& error) {
      const std::string text = error.what();
      EXPECT_EQ(text, NotAuthorizedText());
      EXPECT_NE(text.find(AuthorizeKdeCommand()), std::string::npos) << text;
      EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
  }
  // Nothing was bound that KWin had not offered: the connection lives on.
  TKwinDesktop desktop;
  EXPECT_FALSE(desktop.Wayland.OffersFakeInput());
  desktop.Wayland.Roundtrip("checking the connection");
}

// How a run of the player ended, if it did.
struct TRun {
  bool Ended = false;
  int Status = -1;
  bool Crashed = false;
  std::string Errors;
};

// Runs `program` with `arguments` in the session, and returns once it has
// ended or has run for `patience`.
TRun RunProgram(const std::string& program, const QStringList& arguments,
                std::chrono::milliseconds patience) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  process.setProcessEnvironment(environment);
  process.start(QString::fromStdString(program), arguments);
  TRun run;
  if (!process.waitForStarted(10000)) return run;
  run.Ended = process.waitForFinished(static_cast<int>(patience.count()));
  if (!run.Ended) {
    process.kill();
    process.waitForFinished(10000);
  }
  run.Crashed = run.Ended && process.exitStatus() == QProcess::CrashExit;
  run.Status = process.exitCode();
  run.Errors = process.readAllStandardError().toStdString();
  return run;
}

// Lets the player through KWin's authorisation as a user does, from a folder
// whose path KWin reads only when the entry quotes it as KWin reads Exec.
TEST_F(TUnauthorizedTest, ThePlayerSaysWhatToDoThenPlaysOnceAuthorized) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString() + "/it's a \"quoted\" $folder \\ of 100%";
  std::filesystem::create_directories(folder);
  const std::string program = folder + "/tileplayer";
  std::filesystem::copy_file(TILEPLAYER_PROGRAM, program);
  // The entry goes where the session's KWin looks: this user's applications.
  const std::filesystem::path entry =
      std::filesystem::path(UserApplicationsFolder()) / KdeEntryFileName;
  std::filesystem::remove(entry);

  const TRun refused = RunProgram(program, {}, std::chrono::seconds(30));
  ASSERT_TRUE(refused.Ended) << "the player went on without authorisation";
  EXPECT_FALSE(refused.Crashed) << refused.Errors;
  EXPECT_EQ(refused.Status, 1) << refused.Errors;
  EXPECT_EQ(std::count(refused.Errors.begin(), refused.Errors.end(), '\n'), 1) << refused.Errors;
  EXPECT_NE(refused.Errors.find(AuthorizeKdeOption), std::string::npos) << refused.Errors;
  EXPECT_NE(refused.Errors.find(program), std::string::npos) << refused.Errors;

  const TRun authorized =
      RunProgram(program, {QString(AuthorizeKdeOption)}, std::chrono::seconds(30));
  ASSERT_TRUE(authorized.Ended);
  ASSERT_EQ(authorized.Status, 0) << authorized.Errors;
  EXPECT_TRUE(std::filesystem::exists(entry));

  // KWin reads new entries a moment after they appear: the player is started
  // again until it stays, as a user would.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  TRun last;
  do {
    last = RunProgram(program, {}, std::chrono::seconds(5));
    if (!last.Ended) break;
    ASSERT_EQ(last.Status, 1) << last.Errors;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_FALSE(last.Ended) << "the authorised player ended: " << last.Errors;
  std::filesystem::remove(entry);
}

}  // namespace
}  // namespace tileplayer::test
