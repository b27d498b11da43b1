/*
 * Answers questions about a play by scanning the game's events afresh on each call, so the answers
 * follow the record as it grows. One template picks the events of a single type out of the
 * variants, keeping their order, and most queries are built on it.
 */
#include "play_record.h"

#include <algorithm>

namespace tiledemo {

namespace {

template <typename T>
std::vector<T> EventsOf(const std::vector<TGameEvent>& events, std::size_t count) {
  std::vector<T> found;
  // Npos, the largest value, is cut down to the number of events here and so means all of them.
  const std::size_t end = std::min(count, events.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (const T* event = std::get_if<T>(&events[i])) found.push_back(*event);
  }
  return found;
}

}  // namespace

std::vector<TGameClick> TPlayRecord::Clicks(std::size_t events) const {
  return EventsOf<TGameClick>(Game, events);
}

std::vector<TTileRect> TPlayRecord::GoodMoves(std::size_t events) const {
  std::vector<TTileRect> rects;
  for (const TMoveOk& move : EventsOf<TMoveOk>(Game, events)) rects.push_back(move.Rect);
  return rects;
}

int TPlayRecord::FailedMoves() const {
  return static_cast<int>(EventsOf<TMoveFailed>(Game, Npos).size());
}

std::optional<TGameOver> TPlayRecord::GameOver() const {
  const auto ends = EventsOf<TGameOver>(Game, Npos);
  if (ends.empty()) return std::nullopt;
  return ends.front();
}

std::optional<std::size_t> TPlayRecord::GameOverIndex() const {
  for (std::size_t i = 0; i < Game.size(); ++i) {
    // The first end line counts, matching the one GameOver returns.
    if (std::holds_alternative<TGameOver>(Game[i])) return i;
  }
  return std::nullopt;
}

std::optional<TBoardAt> TPlayRecord::BoardAt() const {
  const auto places = EventsOf<TBoardAt>(Game, Npos);
  if (places.empty()) return std::nullopt;
  return places.front();
}

}  // namespace tiledemo
