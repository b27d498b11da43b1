// The board on the screen: paints the game and turns presses into clicks.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <ostream>
#include <string>

#include "tile_game.h"

namespace tilegame {

// A fixed 400 x 400 widget that shows one game and plays it with the left mouse
// button, writing an event line to `events` for every press and every move.
class TBoardWidget final : public QWidget {
  Q_OBJECT
 public:
  // Starts the game of `settings`; `events` must outlive the widget. With
  // `animateMs` above 0, the corners of each good move pass through other
  // colours for that long, taking the next every AnimationStepMs, before they
  // show their new ones; the end screen waits for the last move's animation.
  TBoardWidget(const TGameSettings& settings, std::ostream& events, int animateMs = 0,
               QWidget* parent = nullptr);

  // Returns the game as played so far.
  const TTileGame& Game() const { return FGame; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Press(QMouseEvent* event);
  void Report(const std::string& line);
  // Starts the animation of the good move on `rect`, ending one under way.
  void Animate(const TTileRect& rect);
  // Shows the animation's next step, or ends it once every step has been shown
  // for its time.
  void AnimationTick();

  TTileGame FGame;
  std::ostream& FEvents;
  int FAnimateMs = 0;
  // The move being animated, and the step it shows.
  std::optional<TTileRect> FAnimated;
  int FAnimationStep = 0;
  QTimer FAnimationTimer;
  QElapsedTimer FAnimationClock;
};

}  // namespace tilegame
