// Image1: the picture area, which holds the last capture once there is one.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

namespace tileplayer {

// Writes a picture's pixels: rows `Stride` words apart, each pixel 0xFFRRGGBB.
using TPictureFill = std::function<void(std::uint32_t* bits, int stride)>;

// A widget that shows its picture pixel for pixel and draws nothing before the
// first capture, so that the window's markers show through it.
class TImage final : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent);
  // Returns whether a picture has been made.
  bool HasPicture() const { return FPicture.has_value(); }
  // Returns the 400 x 400 picture, made black on first use, with any fill
  // still waiting written into it first.
  QImage& Picture();
  // Makes the picture what `fill` writes into it, written no sooner than the
  // picture is next painted or asked for; a later fill replaces this one, and
  // an empty one leaves the picture as it is.
  void FillLater(TPictureFill fill);
  // Forgets the picture and any fill still waiting: the area draws nothing
  // again, and what lies below shows through.
  void Clear();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<QImage> FPicture;
  TPictureFill FPendingFill;
};

}  // namespace tileplayer
