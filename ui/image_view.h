// Image1: the picture area, which holds the last capture once there is one.
#pragma once

#include <QImage>
#include <QWidget>
#include <optional>

#include "image_picture.h"

namespace tileplayer {

// A widget that shows its picture pixel for pixel and draws nothing before the
// first capture, so that the window's markers show through it.
class TImage final : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent);
  // Returns whether a picture has been made.
  bool HasPicture() const { return Picture_.has_value(); }
  // Returns the 400 x 400 picture, made black on first use.
  QImage& Picture();
  // Returns the board reader's view of Picture().
  TImagePicture& Canvas();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<QImage> Picture_;
  std::optional<TImagePicture> Canvas_;
};

}  // namespace tileplayer
