// The program entry: reads the command line, then shows and places the board.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "board_placer.h"
#include "board_widget.h"
#include "event_lines.h"
#include "game_options.h"
#include "game_platform.h"
#include "qt_exit_guard.h"

namespace {

// The board is read from the screen pixel by pixel, so one widget pixel is one
// screen pixel whatever the desktop's scaling, unless the board is to be drawn
// `scaled`, as games that honour the scale draw it. The game shows on X, where
// the players that read it look, unless a platform was chosen on purpose.
void ChooseScreenSetup(bool scaled) {
  if (!scaled) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || !*platform) qputenv("QT_QPA_PLATFORM", tilegame::DefaultPlatform());
}

// A Wayland client cannot choose where its window goes, nor learn where it
// went: the compositor places the board, and only it can say where.
bool OnWayland() { return QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

// Shows the board where the compositor puts it; a wanted place is left to
// whoever can ask the compositor for it.
void ShowOnWayland(tilegame::TBoardWidget& board, const tilegame::TGameOptions& options) {
  if (options.At)
    std::cerr << "tilegame: on Wayland the compositor places the board, not --at " << options.At->X
              << ',' << options.At->Y
              << " (on sway: swaymsg '[app_id=tilegame] move absolute position " << options.At->X
              << ' ' << options.At->Y << "')\n";
  board.show();
}

int Play(int argc, char** argv, const tilegame::TGameOptions& options) {
  ChooseScreenSetup(options.Scaled);
  if (const std::string problem = tilegame::PlatformProblem(std::getenv("QT_QPA_PLATFORM"));
      !problem.empty()) {
    std::cerr << "tilegame: " << problem << '\n';
    return 1;
  }
  // Qt aborts when the platform cannot start (no compositor, no plugin): the
  // game says so in one line instead.
  tileplayer::TQtExitGuard guard(
      std::string("tilegame: Qt cannot start the platform that QT_QPA_PLATFORM=\"") +
      std::getenv("QT_QPA_PLATFORM") + "\" asks for; the game needs " +
      tilegame::WhatTheGameNeeds());
  QApplication app(argc, argv);
  guard.Started();
  // Lets a compositor's rules pick the board's window by its app_id.
  QGuiApplication::setDesktopFileName(QStringLiteral("tilegame"));

  tilegame::TGameSettings settings;
  settings.Seed = options.Seed ? *options.Seed : std::random_device{}();
  settings.Colors = options.Colors;
  settings.GoodMovesToEnd = options.Moves;
  tilegame::TBoardWidget board(settings, std::cout, options.AnimateMs);
  board.setWindowTitle(QStringLiteral("tilegame"));
  if (OnWayland()) {
    ShowOnWayland(board, options);
    return QApplication::exec();
  }

  std::optional<QPoint> target;
  if (options.At) target = QPoint(options.At->X, options.At->Y);
  tilegame::TBoardPlacer placer(board, target, tilegame::BoardPlacing(board));
  QObject::connect(&placer, &tilegame::TBoardPlacer::Missed, [](QPoint wanted, QPoint got) {
    std::cerr << "tilegame: the window manager kept the board from " << wanted.x() << ','
              << wanted.y() << "; it is at " << got.x() << ',' << got.y() << '\n';
  });
  QObject::connect(&placer, &tilegame::TBoardPlacer::Placed, [](QPoint origin) {
    std::cout << tilegame::BoardAtLine(origin.x(), origin.y()) << '\n' << std::flush;
  });
  board.show();
  placer.Start();
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const tilegame::TParsedOptions parsed = tilegame::ParseGameOptions(arguments);
  if (const auto* error = std::get_if<tilegame::TOptionError>(&parsed)) {
    std::cerr << error->Message << '\n';
    return 2;
  }
  if (std::holds_alternative<tilegame::THelpRequest>(parsed)) {
    std::cout << tilegame::UsageText();
    return 0;
  }
  return Play(argc, argv, std::get<tilegame::TGameOptions>(parsed));
}
