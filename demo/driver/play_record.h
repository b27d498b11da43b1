// What both programs wrote during one play, kept for the end detection, the
// summary and the checks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game_lines.h"

namespace tiledemo {

// The game's events and the player's lines, each in the order they arrived.
struct TPlayRecord {
  std::vector<TGameEvent> Game;
  // Lines of the game's output of no known form.
  std::vector<std::string> UnknownGameLines;
  std::vector<std::string> Player;
  // How many game events had arrived when the demo moved the pointer away
  // from the player's last click; nothing if it did not.
  std::optional<std::size_t> PointerMovedAfter;

  // Returns the game's clicks among its first `events` events (all by default).
  std::vector<TGameClick> Clicks(std::size_t events = Npos) const;
  // Returns the rectangles of the game's good moves among its first `events` events.
  std::vector<TTileRect> GoodMoves(std::size_t events = Npos) const;
  // Returns how many moves the game judged failed.
  int FailedMoves() const;
  // Returns the game's end line, if it has come.
  std::optional<TGameOver> GameOver() const;
  // Returns the index of the game's end line among its events, if it has come.
  std::optional<std::size_t> GameOverIndex() const;
  // Returns where the game placed its board, if it has said.
  std::optional<TBoardAt> BoardAt() const;

  static constexpr std::size_t Npos = static_cast<std::size_t>(-1);
};

}  // namespace tiledemo
