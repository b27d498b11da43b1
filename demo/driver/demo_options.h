// The demo's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "demo_desktop.h"

namespace tiledemo {

// How one demo play goes.
struct TDemoOptions {
  // The game to deal; a random one when not given.
  std::optional<std::uint32_t> Seed;
  // Good moves before the game ends.
  int Moves = 8;
  // Colours to deal the tiles from; the game's own default when not given.
  std::optional<int> Colors;
  // Where the screenshots go; a new folder under ./demo-output when not given.
  std::optional<std::string> ShotsFolder;
  // Longest the play may take from the press of Go to the player's stop.
  int TimeoutSeconds = 180;
  // Strict mode: the play must be faultless, with this many good moves.
  std::optional<int> ExpectMoves;
  // Failsafe mode: the pointer is moved away after this many good moves and
  // the player must stop.
  std::optional<int> MovePointerAfterMoves;
  // The player is started away from the board and finds it by itself.
  bool Find = false;
  // The player plays in the fast pace (its --fast).
  bool Fast = false;
  // How long the game animates each good move (its --animate); 0 for not at all.
  int AnimateMs = 0;
  // The desktop the play runs on: the X display in $DISPLAY, or a private
  // headless session the demo starts.
  TDesktopKind Desktop = TDesktopKind::X11;
  // The game runs under the compositor's XWayland instead of as a native client.
  bool GameOnXwayland = false;
  // The game's window is hidden before Go: the player must find no board and
  // click nothing.
  bool HideBoard = false;
  // The player's window lies over the game with Go on a tile, as where
  // windows overlap: the pointer rests on the board once the window has gone.
  bool GoOverBoard = false;
  // With the Windows kind: the folder of the Windows builds of both programs,
  // which run under Wine on the X display; the player's clicks reach the game
  // within Wine.
  std::string WindowsPrograms;
};

// The user asked for the usage text.
struct TDemoHelp {};

// The command line cannot be used; the message says why.
struct TDemoOptionError {
  std::string Message;
};

using TParsedDemoOptions = std::variant<TDemoOptions, TDemoHelp, TDemoOptionError>;

// Reads the arguments that follow the program's name.
TParsedDemoOptions ParseDemoOptions(const std::vector<std::string>& arguments);

// Returns the usage text for --help.
const char* DemoUsageText();

}  // namespace tiledemo
