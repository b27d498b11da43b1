/*
 * Turns the demo's command line into settled options, a request for help, or an error text that
 * points to the help. ParseDemoOptions walks the arguments once and checks each value by itself;
 * Resolve then checks the combination, once everything is known, so the order of the options does
 * not matter to those checks. Errors are returned, not thrown, and the first one found ends the
 * parsing.
 */
#include "demo_options.h"

#include <algorithm>
#include <limits>

#include "text_words.h"
#include "tile_animation.h"

namespace tiledemo {

namespace {

const std::string SeeHelp = " (see tileplayer_demo --help)";

TDemoOptionError Error(const std::string& text) { return {"tileplayer_demo: " + text + SeeHelp}; }

TDemoOptionError BadValue(const std::string& option, const std::string& wanted,
                          const std::string& value) {
  return Error(option + " needs " + wanted + ", not '" + value + "'");
}

// Settles the desktop and the number of moves, and checks that the modes fit
// together. `named` is the desktop --desktop named, if it was given.
TParsedDemoOptions Resolve(TDemoOptions options, std::optional<TDesktopKind> named,
                           bool movesGiven) {
  // `chosen` refers to the traits of the desktop picked here and stays with them when the Windows
  // programs change options.Desktop below. The later checks therefore use the X desktop's traits,
  // whose flags equal those of the Windows entry.
  if (named) options.Desktop = *named;
  const TDesktopTraits& chosen = DesktopTraits(options.Desktop);
  if (!options.WindowsPrograms.empty()) {
    if (!chosen.OnXDisplay)
      return Error("--windows-programs plays under Wine on X, not with --desktop " +
                   std::string(chosen.Name));
    options.Desktop = TDesktopKind::Windows;
  }
  // The message takes its names from the table of desktops, so a desktop that gains the trait
  // appears by itself; with the present table it reads "--game-on xwayland needs --desktop sway".
  if (options.GameOnXwayland && !chosen.HasXwayland)
    return Error("--game-on xwayland needs --desktop " +
                 DesktopNamesWith(&TDesktopTraits::HasXwayland));
  if (options.HideBoard && !chosen.CanHideBoard)
    return Error("--hide-board needs --desktop " + DesktopNamesWith(&TDesktopTraits::CanHideBoard));
  // Both counts are optionals, so this asks whether the options were given, not how large their
  // values are.
  if (options.HideBoard && (options.ExpectMoves || options.MovePointerAfterMoves))
    return Error("--hide-board leaves no moves to check");
  if (options.GoOverBoard && !chosen.CanLayPlayerOverBoard)
    return Error("--go-over-board needs --desktop " +
                 DesktopNamesWith(&TDesktopTraits::CanLayPlayerOverBoard));
  if (options.GoOverBoard && options.HideBoard)
    return Error("--go-over-board needs a board in sight, which --hide-board hides");
  // Only desktops where the player is laid on the board by hand leave --find a meaning.
  // --windows-programs sets Find too, and passes here because the x11 entry does not find the
  // board on Go.
  if (options.Find && chosen.FindsBoardOnGo)
    return Error(std::string("--find cannot be used with --desktop ") + chosen.Name +
                 ", where the player always finds the board by itself");
  if (options.ExpectMoves && options.MovePointerAfterMoves)
    return Error("--expect-moves and --move-pointer-after-moves cannot be used together");
  if (options.ExpectMoves) {
    // Without --moves the game takes the expected length, so --expect-moves 5 alone plays 5 moves.
    // With --moves 8 as well, 8 differs from 5 and the options are refused, since the game would
    // end after another number of good moves.
    if (!movesGiven) options.Moves = *options.ExpectMoves;
    if (options.Moves != *options.ExpectMoves)
      return Error("--expect-moves " + std::to_string(*options.ExpectMoves) +
                   " cannot be met by a game of --moves " + std::to_string(options.Moves));
  }
  if (options.MovePointerAfterMoves) {
    // The game must still be going when the pointer moves away, so a default that is too short is
    // raised to two moves beyond K: with the default of 8, K = 10 gives max(8, 12) = 12 and K = 3
    // leaves 8. A length given with --moves is never raised, only checked: K = 5 is refused with
    // --moves 5 and accepted with --moves 6.
    if (!movesGiven) options.Moves = std::max(options.Moves, *options.MovePointerAfterMoves + 2);
    if (*options.MovePointerAfterMoves >= options.Moves)
      return Error("--move-pointer-after-moves needs a game of more moves than " +
                   std::to_string(*options.MovePointerAfterMoves) + " (--moves)");
  }
  return options;
}

}  // namespace

// Accepts both "--seed 7" and "--seed=7". A repeated option overwrites the earlier value, so the
// last one counts. Help wins over whatever follows it, but an error in an earlier argument is
// returned first.
TParsedDemoOptions ParseDemoOptions(const std::vector<std::string>& arguments) {
  TDemoOptions options;
  std::optional<TDesktopKind> named;
  bool movesGiven = false;
  constexpr long long MostInt = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") return TDemoHelp{};
    // The plain switches are compared with the whole argument, before any split at "=". "--find=1"
    // therefore matches none of them and ends below as the unknown option '--find'.
    if (argument == "--find") {
      options.Find = true;
      continue;
    }
    if (argument == "--hide-board") {
      options.HideBoard = true;
      continue;
    }
    if (argument == "--fast") {
      options.Fast = true;
      continue;
    }
    if (argument == "--go-over-board") {
      options.GoOverBoard = true;
      continue;
    }
    std::string name = argument;
    std::optional<std::string> value;
    // Only the first "=" splits, so a value may hold others: "--shots=a=b" names the folder "a=b".
    if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    // Each name here needs its own branch below. A name added to this list alone would fall
    // through to the last else and set MovePointerAfterMoves.
    const bool known = name == "--seed" || name == "--moves" || name == "--colours" ||
                       name == "--shots" || name == "--timeout" || name == "--expect-moves" ||
                       name == "--move-pointer-after-moves" || name == "--desktop" ||
                       name == "--game-on" || name == "--windows-programs" || name == "--animate";
    // This comes before the search for a value, so a mistyped last option is reported as unknown
    // and not as lacking a value.
    if (!known) return Error("unknown option '" + name + "'");
    if (!value) {
      if (i + 1 == arguments.size()) return Error(name + " needs a value");
      // The next argument is taken as it stands, even when it begins with dashes: "--shots --fast"
      // names a folder "--fast" and does not set Fast. Advancing `i` keeps the loop from reading
      // the value as an option.
      value = arguments[++i];
    }

    if (name == "--shots") {
      if (value->empty()) return BadValue(name, "a folder", *value);
      options.ShotsFolder = *value;
      continue;
    }
    if (name == "--windows-programs") {
      // Resolve reads an empty WindowsPrograms as "not given", so an empty folder must be refused
      // here or the option would be silently ignored.
      if (value->empty()) return BadValue(name, "a folder", *value);
      options.WindowsPrograms = *value;
      // Wine draws the windows' frames itself, with no title bar the window
      // manager could be asked to drag by: the player lays itself on the board.
      options.Find = true;
      continue;
    }
    if (name == "--desktop") {
      // The lookup skips entries that are not chosen by name, so "windows" is refused here
      // although the table holds it. The message then lists "x11, sway, gnome or kde".
      named = DesktopKindNamed(*value);
      if (!named) return BadValue(name, DesktopNamesWith(nullptr), *value);
      continue;
    }
    if (name == "--game-on") {
      if (*value != "wayland" && *value != "xwayland")
        return BadValue(name, "wayland or xwayland", *value);
      // A plain assignment lets a later "--game-on wayland" undo an earlier "xwayland".
      options.GameOnXwayland = *value == "xwayland";
      continue;
    }
    if (name == "--seed") {
      const auto seed = NumberIn(*value, 0, std::numeric_limits<std::uint32_t>::max());
      if (!seed) return BadValue(name, "a whole number from 0 to 4294967295", *value);
      options.Seed = static_cast<std::uint32_t>(*seed);
      continue;
    }
    if (name == "--animate") {
      // The upper limit comes from the game's own header, so both programs share one bound. The
      // help text writes it out as 60000 and must be changed along with it.
      const auto animate = NumberIn(*value, 0, tilegame::MaxAnimationMs);
      if (!animate)
        return BadValue(
            name,
            "a whole number of milliseconds from 0 to " + std::to_string(tilegame::MaxAnimationMs),
            *value);
      options.AnimateMs = static_cast<int>(*animate);
      continue;
    }
    if (name == "--colours") {
      // The bounds 3 and 8 stand in this call, in the message below and in the help text; a change
      // has to reach all three.
      const auto colors = NumberIn(*value, 3, 8);
      if (!colors) return BadValue(name, "a whole number from 3 to 8", *value);
      options.Colors = static_cast<int>(*colors);
      continue;
    }
    // The options left here all count something and share one check. Zero is refused, and the
    // upper bound is the largest int, so the cast below keeps the value.
    const auto count = NumberIn(*value, 1, MostInt);
    if (!count) return BadValue(name, "a whole number of at least 1", *value);
    const int number = static_cast<int>(*count);
    if (name == "--moves") {
      options.Moves = number;
      // Resolve needs to know that the length was asked for, because a typed "--moves 8" looks the
      // same as the default 8 in the options alone.
      movesGiven = true;
    } else if (name == "--timeout") {
      options.TimeoutSeconds = number;
    } else if (name == "--expect-moves") {
      options.ExpectMoves = number;
    } else {
      options.MovePointerAfterMoves = number;
    }
  }
  return Resolve(options, named, movesGiven);
}

// The pieces join into one string literal, so the pointer stays valid for the whole run and the
// caller must not free it. Defaults and ranges are written out by hand here and do not follow the
// code.
const char* DemoUsageText() {
  return "Usage: tileplayer_demo [options]\n"
         "\n"
         "Plays one game of tilegame with tileplayer on the X display in $DISPLAY: opens\n"
         "the game, opens the player, drags the player's window over the board, presses\n"
         "Go, streams both programs' output, and prints a summary at the end. Exits 0\n"
         "when the game ended with no failed move (and every check passed).\n"
         "\n"
         "  --seed S          deal the game of seed S (default: a random game)\n"
         "  --moves N         end the game after N good moves (default 8)\n"
         "  --colours K       deal the tiles from K colours, 3 to 8\n"
         "  --shots DIR       save start.png and end.png in DIR\n"
         "                    (default: a new folder under ./demo-output)\n"
         "  --timeout SEC     longest wait from Go to the player's stop (default 180)\n"
         "  --expect-moves N  check the whole play: N good moves and none failed, each\n"
         "                    click on a corner of the player's rectangle, 200 ms between\n"
         "                    a move's clicks and 2.5 s between moves (with --fast: the\n"
         "                    game's animation and 150 ms), no click after the end, and\n"
         "                    the player's output ending with the grey board\n"
         "  --move-pointer-after-moves K\n"
         "                    move the pointer away after K good moves and check that\n"
         "                    the player stops and clicks no more\n"
         "  --fast            start the player with --fast: after each move it waits\n"
         "                    only until the board has changed and stood still\n"
         "  --animate MS      start the game with --animate MS: each good move's corners\n"
         "                    pass through other colours for MS milliseconds (0..60000)\n"
         "  --find            open the player away from the board with --find-board,\n"
         "                    and check that it finds the board and lies on it\n"
         "  --desktop sway    play on a private headless sway instead of $DISPLAY: both\n"
         "                    programs as native Wayland clients, the game placed by\n"
         "                    swaymsg, Go pressed and the screenshots taken through\n"
         "                    the player's wlroots backend; the player finds the board\n"
         "  --desktop gnome   play on a private headless mutter (GNOME's compositor)\n"
         "                    with its own session bus and PipeWire: both programs as\n"
         "                    native Wayland clients placed by mutter, the player's Go\n"
         "                    button found in a picture of the screen, Go pressed and\n"
         "                    the screenshots taken through the player's GNOME backend\n"
         "  --desktop kde     play on a private headless KWin (KDE Plasma's compositor)\n"
         "                    with its own session bus: both programs as native Wayland\n"
         "                    clients placed by a KWin script and authorised by desktop\n"
         "                    entries, Go pressed and the screenshots taken through the\n"
         "                    player's KWin backend\n"
         "  --desktop x11     play on the X display in $DISPLAY (the default)\n"
         "  --windows-programs DIR\n"
         "                    on the X display, play the Windows builds of both programs\n"
         "                    (DIR/tileplayer.exe, DIR/tilegame.exe) under Wine, in the\n"
         "                    Wine prefix of $WINEPREFIX; the player finds the board\n"
         "                    itself (--find)\n"
         "  --game-on xwayland\n"
         "                    with --desktop sway: run the game under sway's XWayland,\n"
         "                    the player still a native Wayland client\n"
         "  --hide-board      with --desktop sway: hide the game's window before Go and\n"
         "                    check that the player says \"no board found\" and clicks\n"
         "                    nothing\n"
         "  --go-over-board   with --desktop sway: lay the player's window over the game,\n"
         "                    its Go button on a tile, so that the pointer rests on the\n"
         "                    board when the window has gone\n"
         "  -h, --help        show this text\n";
}

}  // namespace tiledemo
