// The board on the screen: paints the game and turns presses into clicks.
#pragma once

#include <QWidget>
#include <ostream>
#include <string>

#include "tile_game.h"

namespace tilegame {

// A fixed 400 x 400 widget that shows one game and plays it with the left mouse
// button, writing an event line to `events` for every press and every move.
class TBoardWidget final : public QWidget {
  Q_OBJECT
 public:
  // Starts the game of `settings`; `events` must outlive the widget.
  TBoardWidget(const TGameSettings& settings, std::ostream& events, QWidget* parent = nullptr);

  // Returns the game as played so far.
  const TTileGame& Game() const { return FGame; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Press(QMouseEvent* event);
  void Report(const std::string& line);

  TTileGame FGame;
  std::ostream& FEvents;
};

}  // namespace tilegame
