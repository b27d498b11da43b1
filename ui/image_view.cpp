#include "image_view.h"

#include <QPainter>

#include "board_types.h"

namespace tileplayer {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

QImage& TImage::Picture() {
  if (!Picture_) {
    Picture_.emplace(CaptureSize, CaptureSize, QImage::Format_RGB32);
    Picture_->fill(Qt::black);
    // From now on the picture covers the area; nothing below needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  if (PendingFill_) {
    // Taken out first: the fill may throw, and must not be tried again.
    const TPictureFill fill = std::move(PendingFill_);
    PendingFill_ = nullptr;
    fill(reinterpret_cast<std::uint32_t*>(Picture_->bits()),
         static_cast<int>(Picture_->bytesPerLine() / 4));
  }
  return *Picture_;
}

void TImage::FillLater(TPictureFill fill) {
  PendingFill_ = std::move(fill);
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (!Picture_ && !PendingFill_) return;
  QImage& picture = Picture();
  QPainter painter(this);
  // One picture pixel per device pixel, whatever the scale factor.
  if (picture.devicePixelRatio() != devicePixelRatioF()) {
    picture.setDevicePixelRatio(devicePixelRatioF());
  }
  painter.drawImage(QPointF(0, 0), picture);
}

}  // namespace tileplayer
