#include "board_widget.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>

#include "board_geometry.h"
#include "event_lines.h"
#include "palette.h"
#include "tile_animation.h"

namespace tilegame {

namespace {

QColor ToQColor(TRgb rgb) { return QColor(rgb.Red, rgb.Green, rgb.Blue); }

// The strip of board between two neighbouring rows of tile centres, so that
// writing clipped to it can never change a centre pixel.
QRect StripBelowCenterRow(int row) {
  const int top = TileCenter(row) + 1;
  return QRect(0, top, BoardSide, TileCenter(row + 1) - top);
}

void PaintTiles(QPainter& painter, const TTileGame& game) {
  painter.fillRect(QRect(0, 0, BoardSide, BoardSide), ToQColor(BackgroundColor));
  for (int row = 1; row <= BoardTiles; ++row)
    for (int column = 1; column <= BoardTiles; ++column) {
      const TRgb color = TileColors[static_cast<std::size_t>(game.Board().At({column, row}))];
      painter.fillRect(QRect(TileStart(column), TileStart(row), TileSide, TileSide),
                       ToQColor(color));
    }
}

void PaintEndScreen(QPainter& painter, const TTileGame& game) {
  painter.fillRect(QRect(0, 0, BoardSide, BoardSide), ToQColor(GameOverGray));
  painter.setPen(ToQColor(GameOverText));
  QFont font = painter.font();

  const QRect title = StripBelowCenterRow(4);
  painter.setClipRect(title);
  font.setPixelSize(28);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(title, Qt::AlignCenter, QStringLiteral("Game over"));

  const QRect score = StripBelowCenterRow(5);
  painter.setClipRect(score);
  font.setPixelSize(18);
  font.setBold(false);
  painter.setFont(font);
  painter.drawText(score, Qt::AlignCenter,
                   QStringLiteral("Score %1   (failed moves: %2)")
                       .arg(game.GoodMoves())
                       .arg(game.FailedMoves()));
}

}  // namespace

TBoardWidget::TBoardWidget(const TGameSettings& settings, std::ostream& events, int animateMs,
                           QWidget* parent)
    : QWidget(parent), FGame(settings), FEvents(events), FAnimateMs(animateMs) {
  setFixedSize(BoardSide, BoardSide);
  // Every pixel is painted each time, so nothing below needs to be.
  setAttribute(Qt::WA_OpaquePaintEvent);
  FAnimationTimer.setTimerType(Qt::PreciseTimer);
  FAnimationTimer.setInterval(AnimationStepMs);
  connect(&FAnimationTimer, &QTimer::timeout, this, [this] { AnimationTick(); });
}

void TBoardWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (FGame.IsOver() && !FAnimated) {
    PaintEndScreen(painter, FGame);
    return;
  }
  PaintTiles(painter, FGame);
  if (!FAnimated) return;
  const QColor passing =
      ToQColor(TileColors[static_cast<std::size_t>(AnimationColorIndex(FAnimationStep))]);
  const TTileRect& rect = *FAnimated;
  for (const TTile corner : {TTile{rect.Left, rect.Top}, TTile{rect.Right, rect.Top},
                             TTile{rect.Left, rect.Bottom}, TTile{rect.Right, rect.Bottom}})
    painter.fillRect(QRect(TileStart(corner.Column), TileStart(corner.Row), TileSide, TileSide),
                     passing);
}

void TBoardWidget::Animate(const TTileRect& rect) {
  FAnimated = rect;
  FAnimationStep = 0;
  FAnimationClock.start();
  FAnimationTimer.start();
}

void TBoardWidget::AnimationTick() {
  // Counted in ticks as well as in time, so that a busy machine lengthens the
  // animation rather than skipping its colours.
  ++FAnimationStep;
  if (FAnimationStep >= AnimationSteps(FAnimateMs) && FAnimationClock.elapsed() >= FAnimateMs) {
    FAnimated.reset();
    FAnimationTimer.stop();
  }
  update();
}

void TBoardWidget::mousePressEvent(QMouseEvent* event) { Press(event); }

void TBoardWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt hands over the second of two quick presses on one spot as this event
  // instead of a press; for the game it is a click like any other.
  Press(event);
}

void TBoardWidget::Press(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  event->accept();
  const QPoint pixel = event->position().toPoint();
  const std::optional<TTile> tile = TileAt(pixel.x(), pixel.y());
  Report(ClickLine(pixel.x(), pixel.y(), tile, event->timestamp()));

  const TClickOutcome outcome = FGame.Click(tile);
  switch (outcome.Move) {
    case TClickOutcome::TMove::Good:
      Report(MoveOkLine(outcome.Rect));
      if (FAnimateMs > 0) Animate(outcome.Rect);
      break;
    case TClickOutcome::TMove::Failed:
      Report(MoveFailedLine());
      break;
    case TClickOutcome::TMove::Incomplete:
    case TClickOutcome::TMove::Ignored:
      return;
  }
  if (outcome.GameOver) Report(GameOverLine(FGame.GoodMoves(), FGame.FailedMoves()));
  update();
}

void TBoardWidget::Report(const std::string& line) {
  // Whoever reads the game through a pipe sees each event as it happens.
  FEvents << line << '\n' << std::flush;
}

}  // namespace tilegame
