// The command line of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tilegame {

// A point on the screen, in screen pixels.
struct TScreenPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TScreenPoint&) const = default;
};

// What the command line asked for.
struct TGameOptions {
  std::optional<std::uint32_t> Seed;  // nothing: a random game
  int Moves = 8;
  int Colors = 5;
  std::optional<TScreenPoint> At;  // nothing: wherever the window manager puts it
  int AnimateMs = 0;               // how long a good move's corners animate; 0: not at all
  // Whether the board is drawn at the desktop's scale, 400 x 400 logical pixels,
  // rather than one board pixel to a screen pixel.
  bool Scaled = false;
};

// The user asked for the usage text.
struct THelpRequest {};

// A command line the game cannot run with: one line for the user.
struct TOptionError {
  std::string Message;
};

// The outcome of reading the command line.
using TParsedOptions = std::variant<TGameOptions, THelpRequest, TOptionError>;

// Reads `arguments` (without the program name). Options take their value as the
// next argument or after '=', and a later one replaces an earlier one.
TParsedOptions ParseGameOptions(const std::vector<std::string>& arguments);

// Returns the usage text printed for --help.
const char* UsageText();

}  // namespace tilegame
