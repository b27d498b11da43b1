// Puts a shown top-level window's client area where it was asked to be.
#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <functional>
#include <optional>

class QWidget;

namespace tilegame {

// How a placer learns where its window lies and asks it moved.
struct TWindowPlacing {
  // Returns the client area's top-left on the screen, in screen pixels, once
  // the window is shown where a window manager, if one runs, has framed and
  // placed it; nothing before then.
  std::function<std::optional<QPoint>()> ClientOrigin;
  // Asks for the client area's top-left at `origin`; asking again before the
  // window has moved must not move it further.
  std::function<void(QPoint origin)> RequestClientOrigin;
};

// Returns the placing Qt alone can do for `window`: its idea of the window's
// place, which may lag behind the window manager's framing and placing by as
// long as the machine keeps the window manager waiting.
TWindowPlacing QtPlacing(QWidget& window);

// Watches `window` once it is shown and, given a target, moves it until its
// client origin is exactly there: a window manager's frame and placement rules
// make the first position only a guess. Emits Placed once the origin holds still.
class TBoardPlacer final : public QObject {
  Q_OBJECT
 public:
  // Places `window` at `target`, or only reports where it lands when there is
  // none, learning its place through `placing`; make it before showing the
  // window, so the first guess goes with the map.
  TBoardPlacer(QWidget& window, std::optional<QPoint> target, TWindowPlacing placing);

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

  std::optional<QPoint> FTarget;
  TWindowPlacing FPlacing;
  QTimer FTimer;
  std::optional<QPoint> FLastOrigin;
  int FMoves = 0;
  int FChecks = 0;
  // FChecks when the last move was asked for.
  int FMovedAtCheck = 0;
};

}  // namespace tilegame
