// Puts a shown top-level window's client area where it was asked to be.
#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <optional>

class QWidget;

namespace tilegame {

// Watches `window` once it is shown and, given a target, moves it until its
// client origin is exactly there: a window manager's frame and placement rules
// make the first position only a guess. Emits Placed once the origin holds still.
class TBoardPlacer final : public QObject {
  Q_OBJECT
 public:
  // Places `window` at `target`, or only reports where it lands when there is
  // none; make it before showing the window, so the first guess goes with the map.
  TBoardPlacer(QWidget& window, std::optional<QPoint> target);

  // Begins watching; call after showing the window.
  void Start();

 signals:
  // The client origin in screen pixels, once it has settled (at the target if
  // it could be put there).
  void Placed(QPoint origin);
  // The window would not go to the target; it settled at `origin` instead.
  void Missed(QPoint target, QPoint origin);

 private:
  void Check();

  QWidget& FWindow;
  std::optional<QPoint> FTarget;
  QTimer FTimer;
  std::optional<QPoint> FLastOrigin;
  int FMoves = 0;
  int FChecks = 0;
};

}  // namespace tilegame
