#include "analyzer.h"

#include <QImage>
#include <QImageReader>

#include "board_grid.h"
#include "image_picture.h"
#include "rectangle_finder.h"

namespace tileplayer {

namespace {

class TStreamLog final : public TLog {
 public:
  explicit TStreamLog(std::ostream& out) : Out_(out) {}
  void AppendLine(const std::string& line) override { Out_ << line << '\n'; }

 private:
  std::ostream& Out_;
};

// The analyzer shows no dialog: the finder's message becomes the verdict.
class TSilentMessage final : public TMessage {
 public:
  void Show(const std::string&) override {}
};

bool AnalyzeOne(const QString& file, std::ostream& out, std::ostream& err) {
  QImageReader reader(file);
  QImage image = reader.read();
  if (image.isNull()) {
    err << "tileplayer: cannot read " << file.toStdString() << ": "
        << reader.errorString().toStdString() << '\n';
    return false;
  }
  if (image.width() < CaptureSize || image.height() < CaptureSize) {
    err << "tileplayer: " << file.toStdString() << " is " << image.width() << " x "
        << image.height() << " pixels; a captured picture is at least " << CaptureSize << " x "
        << CaptureSize << '\n';
    return false;
  }
  QImage capture = image.copy(0, 0, CaptureSize, CaptureSize).convertToFormat(QImage::Format_RGB32);
  TImagePicture picture(capture);
  TStreamLog log(out);
  ReadBoard(picture, log);
  if (BoardHasZero()) {
    out << "stop\n";
    return true;
  }
  TRect CornerRect;
  TSilentMessage message;
  out << (FindRectangle(CornerRect, message) ? CornerRectLine(CornerRect) : NotFoundText) << '\n';
  return true;
}

}  // namespace

int Analyze(const QStringList& files, std::ostream& out, std::ostream& err) {
  bool allRead = true;
  for (const QString& file : files) {
    allRead = AnalyzeOne(file, out, err) && allRead;
    out.flush();
  }
  return allRead ? 0 : 1;
}

}  // namespace tileplayer
