/*
 * Reads the arguments once from left to right and stops at the first help request or error, so a
 * bad argument before --help is reported and one after it is never looked at. The small readers
 * return nothing for text they cannot accept whole, and ParseGameOptions turns that into one line
 * naming the option, what it takes and what it got. The usage text spells out defaults and limits
 * as plain text, so a change to one of them has to be made there too.
 */
#include "game_options.h"

#include <charconv>
#include <limits>
#include <string_view>

#include "palette.h"
#include "tile_animation.h"

namespace tilegame {

namespace {

// X11 keeps window positions in 16-bit signed numbers.
constexpr int LargestScreenCoordinate = 32767;

// Starts with a space because it is glued to the end of a message.
const std::string SeeHelp = " (see tilegame --help)";

// Reads all of `text` as a decimal number of type T, or nothing.
template <typename T>
std::optional<T> WholeNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so the end is compared too: "12x" reads
  // 12, stops at the x and is refused. Leading spaces and a plus sign are refused as well, and a
  // number too large for T comes back as an error instead of wrapping.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Both limits are allowed values. A minus sign is readable here, so "-1" is refused by the range
// and not by the reader.
std::optional<int> NumberIn(std::string_view text, int least, int most) {
  const std::optional<int> value = WholeNumber<int>(text);
  if (!value || *value < least || *value > most) return std::nullopt;
  return value;
}

std::optional<TScreenPoint> ScreenPoint(std::string_view text) {
  // Splits at the first comma; a further one lands in the second part and fails there, so "1,2,3"
  // is refused, as is "100," with its empty second part.
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<int> x = NumberIn(text.substr(0, comma), 0, LargestScreenCoordinate);
  const std::optional<int> y = NumberIn(text.substr(comma + 1), 0, LargestScreenCoordinate);
  if (!x || !y) return std::nullopt;
  return TScreenPoint{*x, *y};
}

// For --moves 0 this gives "tilegame: --moves needs a whole number of at least 1, not '0' (see
// tilegame --help)".
TOptionError BadValue(const std::string& option, const std::string& wanted,
                      const std::string& value) {
  return {"tilegame: " + option + " needs " + wanted + ", not '" + value + "'" + SeeHelp};
}

}  // namespace

TParsedOptions ParseGameOptions(const std::vector<std::string>& arguments) {
  TGameOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") return THelpRequest{};
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    if (argument.rfind("--", 0) != 0)
      return TOptionError{"tilegame: unexpected argument '" + argument + "'" + SeeHelp};
    // Takes no value and so is handled before the splitting at '='; "--scaled=1" does not match
    // here and ends as an unknown option.
    if (argument == "--scaled") {
      options.Scaled = true;
      continue;
    }

    std::string name = argument;
    std::optional<std::string> value;
    // "--seed=7" becomes the name --seed and the value 7. "--seed=" has an empty value, which
    // still counts as given: the next argument is not taken, and the reader refuses the empty
    // text.
    if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    const bool known = name == "--seed" || name == "--moves" || name == "--colours" ||
                       name == "--at" || name == "--animate";
    // Checked before a value is fetched, so an unknown option at the end is called unknown and not
    // short of a value. The last branch below also relies on it.
    if (!known) return TOptionError{"tilegame: unknown option '" + name + "'" + SeeHelp};
    if (!value) {
      if (i + 1 == arguments.size())
        return TOptionError{"tilegame: " + name + " needs a value" + SeeHelp};
      // Moves i past the value, whatever it looks like: in "--moves --help" the second word is the
      // value of --moves and is refused as a number.
      value = arguments[++i];
    }

    if (name == "--seed") {
      // The type sets the range: 4294967296 does not fit 32 bits, and an unsigned type takes no
      // minus sign.
      options.Seed = WholeNumber<std::uint32_t>(*value);
      if (!options.Seed) return BadValue(name, "a whole number from 0 to 4294967295", *value);
    } else if (name == "--moves") {
      const std::optional<int> moves = NumberIn(*value, 1, std::numeric_limits<int>::max());
      if (!moves) return BadValue(name, "a whole number of at least 1", *value);
      options.Moves = *moves;
    } else if (name == "--colours") {
      const std::optional<int> colors = NumberIn(*value, MinColors, MaxColors);
      if (!colors)
        return BadValue(
            name,
            "a whole number from " + std::to_string(MinColors) + " to " + std::to_string(MaxColors),
            *value);
      options.Colors = *colors;
    } else if (name == "--animate") {
      const std::optional<int> animate = NumberIn(*value, 0, MaxAnimationMs);
      if (!animate)
        return BadValue(
            name, "a whole number of milliseconds from 0 to " + std::to_string(MaxAnimationMs),
            *value);
      options.AnimateMs = *animate;
    } else {
      // Only --at can get here; a new option added to the list of known names needs its own branch
      // above.
      options.At = ScreenPoint(*value);
      if (!options.At)
        return BadValue(name, "X,Y: two whole numbers from 0 to 32767, such as 100,100", *value);
    }
  }
  return options;
}

// The text is a string literal: it lasts as long as the program, and the caller must not free it.
const char* UsageText() {
  return "Usage: tilegame [--seed S] [--moves N] [--colours K] [--at X,Y] [--animate MS]\n"
         "                [--scaled]\n"
         "\n"
         "A 10 x 10 board of coloured tiles. Click four tiles of one colour at the\n"
         "corners of a rectangle to score; they get new colours. Every board holds\n"
         "at least one such rectangle whose width and height differ by at most one.\n"
         "\n"
         "  --seed S     play the game of seed S (0..4294967295); default: a random game\n"
         "  --moves N    end the game after N good moves (default 8)\n"
         "  --colours K  deal the tiles from K colours, 3 to 8 (default 5)\n"
         "  --at X,Y     put the board's top-left pixel at X,Y on the screen; on\n"
         "               Wayland (QT_QPA_PLATFORM=wayland) a window cannot place\n"
         "               itself: the compositor places the board, and the game only\n"
         "               says how to ask it (on sway: swaymsg)\n"
         "  --animate MS after a good move its four corners pass through other colours,\n"
         "               a new one every 40 ms, for MS milliseconds (0..60000) before\n"
         "               they show their new colours; the end screen follows the last\n"
         "               animation (default 0: no animation)\n"
         "  --scaled     draw the board at the desktop's scale s, as QT_SCALE_FACTOR or\n"
         "               the X resource Xft.dpi sets it: 400 x 400 logical pixels,\n"
         "               tiles 39 x s screen pixels apart; --at stays in screen pixels\n"
         "  -h, --help   show this text\n"
         "\n"
         "The board is the window's whole 400 x 400 client area; the tile centres lie\n"
         "at 19 + 39k pixels from its top-left (k = 0..9), in logical pixels with\n"
         "--scaled. When the game is over the board turns light grey.\n"
         "\n"
         "Standard output, one line per event:\n"
         "  board at X Y               the board's top-left on the screen, once placed;\n"
         "                             never on Wayland, where the game cannot know it\n"
         "  click X Y C R T            a left press at board pixel X,Y (logical with\n"
         "                             --scaled) on tile column C,\n"
         "                             row R (1..10; '- -' between tiles), X server time T ms\n"
         "  move ok L T R B            a good move: columns L,R and rows T,B of its corners\n"
         "  move failed                four clicks that were not a good move\n"
         "  game over good G failed F  the end, with the counts of good and failed moves\n"
         "\n"
         "Exit status: 0 when the window is closed, 1 when no display or compositor\n"
         "can be reached, 2 for a bad command line.\n";
}

}  // namespace tilegame
