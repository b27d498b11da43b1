#include "analyzer.h"

#include <QImage>
#include <cerrno>
#include <cstring>

#include "board_grid.h"
#include "image_picture.h"
#include "picture_file.h"
#include "quoted_name.h"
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

bool AnalyzeOne(const std::string& file, std::ostream& out, std::ostream& err) {
  const TPictureFile read = ReadPictureFile(file);
  if (read.Image.isNull()) {
    err << "tileplayer: cannot read " << QuotedName(file) << ": " << read.Problem << '\n';
    return false;
  }
  const QImage& image = read.Image;
  if (image.width() < CaptureSize || image.height() < CaptureSize) {
    err << "tileplayer: " << QuotedName(file) << " is " << image.width() << " x " << image.height()
        << " pixels; a captured picture is at least " << CaptureSize << " x " << CaptureSize
        << '\n';
    return false;
  }
  if (!read.Complaint.empty())
    err << "tileplayer: " << QuotedName(file) << " may be damaged: " << read.Complaint << '\n';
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

int Analyze(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  bool allRead = true;
  for (const std::string& file : files) {
    allRead = AnalyzeOne(file, out, err) && allRead;
    errno = 0;
    out.flush();
    if (!out) {
      // Going on would only print nothing for the remaining files.
      const int error = errno;
      err << "tileplayer: cannot write the output"
          << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
      return 1;
    }
  }
  return allRead ? 0 : 1;
}

}  // namespace tileplayer
