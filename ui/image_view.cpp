#include "image_view.h"

#include <QPainter>

#include "board_types.h"

namespace tileplayer {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

QImage& TImage::Picture() {
  if (!Picture_) {
    Picture_.emplace(CaptureSize, CaptureSize, QImage::Format_RGB32);
    Picture_->fill(Qt::black);
    Canvas_.emplace(*Picture_);
    // From now on the picture covers the area; nothing below needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  return *Picture_;
}

TImagePicture& TImage::Canvas() {
  Picture();
  return *Canvas_;
}

void TImage::paintEvent(QPaintEvent*) {
  if (!Picture_) return;
  QPainter painter(this);
  // One picture pixel per device pixel, whatever the scale factor.
  if (Picture_->devicePixelRatio() != devicePixelRatioF()) {
    Picture_->setDevicePixelRatio(devicePixelRatioF());
  }
  painter.drawImage(QPointF(0, 0), *Picture_);
}

}  // namespace tileplayer
