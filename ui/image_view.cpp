#include "image_view.h"

#include <QPainter>

#include "board_types.h"

namespace tileplayer {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

QImage& TImage::Picture() {
  if (!FPicture) {
    FPicture.emplace(CaptureSize, CaptureSize, QImage::Format_RGB32);
    FPicture->fill(Qt::black);
    // From now on the picture covers the area; nothing below needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  if (FPendingFill) {
    // Taken out first: the fill may throw, and must not be tried again.
    const TPictureFill fill = std::move(FPendingFill);
    FPendingFill = nullptr;
    fill(reinterpret_cast<std::uint32_t*>(FPicture->bits()),
         static_cast<int>(FPicture->bytesPerLine() / 4));
  }
  return *FPicture;
}

void TImage::FillLater(TPictureFill fill) {
  FPendingFill = std::move(fill);
  update();
}

void TImage::Clear() {
  FPicture.reset();
  FPendingFill = nullptr;
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (!FPicture && !FPendingFill) return;
  QImage& picture = Picture();
  QPainter painter(this);
  // One picture pixel per device pixel, whatever the scale factor.
  if (picture.devicePixelRatio() != devicePixelRatioF()) {
    picture.setDevicePixelRatio(devicePixelRatioF());
  }
  painter.drawImage(QPointF(0, 0), picture);
}

}  // namespace tileplayer
