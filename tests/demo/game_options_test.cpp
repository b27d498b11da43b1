// The command line: what it accepts, and how the program refuses the rest.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "game_options.h"

namespace tilegame {
namespace {

// The result is a variant holding the options, a help request or an error. A test that expects
// options therefore calls std::get directly: on another alternative it throws, and the test fails.
TParsedOptions Parse(std::vector<std::string> arguments) { return ParseGameOptions(arguments); }

TEST(GameOptions, DefaultsToARandomEightMoveFiveColorGameAnywhere) {
  const auto options = std::get<TGameOptions>(Parse({}));
  EXPECT_FALSE(options.Seed.has_value());
  EXPECT_EQ(options.Moves, 8);
  EXPECT_EQ(options.Colors, 5);
  EXPECT_FALSE(options.At.has_value());
  EXPECT_EQ(options.AnimateMs, 0);
  EXPECT_FALSE(options.Scaled);
}

TEST(GameOptions, ReadsEveryOptionInBothSpellings) {
  // The first list gives each value as an argument of its own, the second joins it to its option
  // with an equals sign. The flag --scaled takes no value, so it stands in the second list alone
  // and both of its states get checked.
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{"--seed", "4294967295", "--moves", "3", "--colours",
                                              "8", "--at", "100,25", "--animate", "400"},
                                             {"--seed=4294967295", "--moves=3", "--colours=8",
                                              "--at=100,25", "--animate=400", "--scaled"}}) {
    const auto options = std::get<TGameOptions>(Parse(arguments));
    // The largest 32-bit unsigned value, which a parser going through a signed 32-bit int could
    // not hold.
    EXPECT_EQ(options.Seed, 4294967295u);
    EXPECT_EQ(options.Moves, 3);
    EXPECT_EQ(options.Colors, 8);
    EXPECT_EQ(options.At, (TScreenPoint{100, 25}));
    EXPECT_EQ(options.AnimateMs, 400);
    // The expectation follows the input: the first list ends in "400" and must leave Scaled false,
    // the second ends in "--scaled" and must set it.
    EXPECT_EQ(options.Scaled, arguments.back() == "--scaled");
  }
}

TEST(GameOptions, AcceptsTheEndsOfEachRange) {
  const auto low = std::get<TGameOptions>(
      Parse({"--seed", "0", "--moves", "1", "--colours", "3", "--at", "0,0", "--animate", "0"}));
  EXPECT_EQ(low.Seed, 0u);
  EXPECT_EQ(low.Moves, 1);
  EXPECT_EQ(low.Colors, 3);
  EXPECT_EQ(low.At, (TScreenPoint{0, 0}));
  EXPECT_EQ(low.AnimateMs, 0);
  // The upper end of --animate. The upper ends of the seed and the colours, 4294967295 and 8, are
  // read in the test above.
  EXPECT_EQ(std::get<TGameOptions>(Parse({"--animate", "60000"})).AnimateMs, 60000);
}

TEST(GameOptions, LaterOptionReplacesEarlier) {
  EXPECT_EQ(std::get<TGameOptions>(Parse({"--moves", "2", "--moves", "5"})).Moves, 5);
}

// Help replaces the whole result, even when a valid option came before it, so no options are
// returned that could start a game.
TEST(GameOptions, HelpWins) {
  EXPECT_TRUE(std::holds_alternative<THelpRequest>(Parse({"--moves", "2", "--help"})));
  EXPECT_TRUE(std::holds_alternative<THelpRequest>(Parse({"-h"})));
}

// One refused command line. Name becomes part of the test's name, so it must be unique and hold
// nothing but letters, digits and underscores.
struct TBadCase {
  const char* Name;
  std::vector<std::string> Arguments;
  const char* Says;  // a part of the message the user must see
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TBadCase& c, std::ostream* os) { *os << c.Name; }

class BadOptionTest : public ::testing::TestWithParam<TBadCase> {};

TEST_P(BadOptionTest, IsRefusedWithOneLineNamingTheProblem) {
  const TBadCase& c = GetParam();
  const TParsedOptions parsed = Parse(c.Arguments);
  // This must stop the test on failure, since std::get below would throw on any other alternative.
  ASSERT_TRUE(std::holds_alternative<TOptionError>(parsed));
  const std::string& message = std::get<TOptionError>(parsed).Message;
  // Searching backwards from position 0 can match nowhere but at the start, so a result of 0 means
  // the message begins with the prefix.
  EXPECT_EQ(message.rfind("tilegame: ", 0), 0u) << message;
  EXPECT_NE(message.find(c.Says), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

// Range cases sit just outside the accepted ends: 2 and 9 colours against 3 to 8, 60001 against
// 60000, and 4294967296, one more than 32 bits hold. Says quotes a fragment rather than the full
// message, so the rest of the wording may change freely. The position 40000 lies beyond 32767, the
// largest coordinate X11's signed 16-bit fields can carry.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, BadOptionTest,
    ::testing::Values(
        TBadCase{"UnknownOption", {"--speed", "3"}, "unknown option '--speed'"},
        TBadCase{"StrayArgument", {"7"}, "unexpected argument '7'"},
        TBadCase{"SingleDashOption", {"-seed", "7"}, "unexpected argument '-seed'"},
        TBadCase{"MissingValue", {"--seed"}, "--seed needs a value"},
        TBadCase{"SeedNotANumber", {"--seed", "abc"}, "not 'abc'"},
        TBadCase{"NegativeSeed", {"--seed", "-1"}, "--seed needs"},
        TBadCase{"SeedTooLarge", {"--seed", "4294967296"}, "--seed needs"},
        TBadCase{"NoMoves", {"--moves", "0"}, "--moves needs a whole number of at least 1"},
        TBadCase{"MovesWithJunk", {"--moves", "5x"}, "not '5x'"},
        TBadCase{"MovesPlusSign", {"--moves=+5"}, "not '+5'"},
        TBadCase{"TooFewColours", {"--colours", "2"}, "from 3 to 8"},
        TBadCase{"TooManyColours", {"--colours", "9"}, "from 3 to 8"},
        TBadCase{"EmptyColours", {"--colours="}, "not ''"},
        TBadCase{"AtWithoutComma", {"--at", "100"}, "--at needs X,Y"},
        TBadCase{"AtNegative", {"--at", "-5,10"}, "--at needs X,Y"},
        TBadCase{"AtMissingY", {"--at", "5,"}, "--at needs X,Y"},
        TBadCase{"AtThreeNumbers", {"--at", "1,2,3"}, "--at needs X,Y"},
        TBadCase{"AtBeyondX11", {"--at", "40000,10"}, "--at needs X,Y"},
        TBadCase{"AnimateNegative", {"--animate", "-40"}, "--animate needs"},
        TBadCase{"AnimateTooLong", {"--animate", "60001"}, "from 0 to 60000"},
        TBadCase{"AnimateNotANumber", {"--animate", "fast"}, "not 'fast'"}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// The program itself, without any X display: a bad command line is refused
// before a display is needed.
struct TRun {
  int ExitCode = -1;
  QString Out;
  QString Err;
};

// Runs the game to its end and collects its exit code and both output streams. The expectations
// inside do not stop the caller, so after a timeout it still gets a result, and leaving the
// function destroys the QProcess, which kills a game that is still running.
TRun RunGame(const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DISPLAY"));
  // A platform chosen for the tests' own widgets, such as offscreen, would be inherited by the
  // game and let it start without a display.
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(TILEGAME_PATH), arguments);
  EXPECT_TRUE(process.waitForFinished(60000));
  // The exit code means nothing after a crash, so a normal exit is checked apart from it.
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(GameCommandLine, BadOptionExitsTwoWithOneLineOnStandardError) {
  for (const QStringList& arguments :
       {QStringList{"--colours", "9"}, QStringList{"--bogus"}, QStringList{"--at", "x"}}) {
    const TRun run = RunGame(arguments);
    EXPECT_EQ(run.ExitCode, 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    EXPECT_TRUE(run.Err.startsWith("tilegame: ")) << run.Err.toStdString();
    // One newline means one line. A usage text or a Qt warning printed along with the message
    // would raise the count.
    EXPECT_EQ(run.Err.count('\n'), 1) << run.Err.toStdString();
  }
}

TEST(GameCommandLine, HelpPrintsTheUsageAndExitsZero) {
  const TRun run = RunGame({"--help"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(run.Out.startsWith("Usage: tilegame")) << run.Out.toStdString();
  for (const char* option : {"--seed", "--moves", "--colours", "--at", "--animate"})
    EXPECT_TRUE(run.Out.contains(QLatin1String(option))) << option;
  EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
}

// The arguments are valid, so the run gets past the parser and fails at the display. Exit code 1
// keeps this failure apart from the 2 of a bad command line, and an abort would already break the
// normal-exit check in RunGame.
TEST(GameCommandLine, WithoutADisplaySaysSoInsteadOfAborting) {
  const TRun run = RunGame({"--seed", "1"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.startsWith("tilegame: cannot open the X display")) << run.Err.toStdString();
}

}  // namespace
}  // namespace tilegame
