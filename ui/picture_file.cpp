#include "picture_file.h"

#include <QFile>
#include <QImageReader>
#include <optional>
#include <utility>

#include "picture_open.h"
#include "standard_error_silence.h"

namespace tileplayer {

namespace {

// Keeps decoders off standard error while it lives. Qt's image handlers log
// through Qt's messages; libpng prints its errors straight to standard error,
// past anything Qt offers, so that is silenced meanwhile.
// One thread reads pictures, so one instance at a time.
class TQuietDecoding {
 public:
  TQuietDecoding() {
    Active = this;
    FPrevious = qInstallMessageHandler(&Collect);
  }
  ~TQuietDecoding() {
    FSilence.reset();
    qInstallMessageHandler(FPrevious);
    Active = nullptr;
  }
  TQuietDecoding(const TQuietDecoding&) = delete;
  TQuietDecoding& operator=(const TQuietDecoding&) = delete;

  // The first warning or worse logged meanwhile; libpng's warnings about
  // pictures it reads well come as mere information and are left out.
  const std::string& FirstWarning() const { return FFirstWarning; }

 private:
  static void Collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    if (Active && Active->FFirstWarning.empty()) Active->FFirstWarning = message.toStdString();
  }

  static inline TQuietDecoding* Active = nullptr;
  QtMessageHandler FPrevious = nullptr;
  std::optional<TStandardErrorSilence> FSilence{std::in_place};
  std::string FFirstWarning;
};

// Keeps a complaint on one line.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return text;
}

// Formats that keep a picture's look rather than its every colour.
bool IsLossyFormat(const QByteArray& format) {
  const QByteArray name = format.toLower();
  return name == "jpeg" || name == "jpg" || name == "webp" || name == "heic" || name == "heif" ||
         name == "avif" || name == "jxl";
}

TPictureFile Refusal(std::string problem) {
  TPictureFile result;
  result.Problem = std::move(problem);
  return result;
}

}  // namespace

TPictureFile ReadPictureFile(const std::string& name) {
  QFile file;
  if (std::string problem = OpenPictureFile(name, file); !problem.empty())
    return Refusal(std::move(problem));

  TPictureFile result;
  // A device has no name whose suffix could mislead Qt: the decoder is chosen
  // by the content, as Qt checks a suffix's guess against it anyway.
  QImageReader reader(&file);
  // Qt's own limit, 128 MiB, refuses a whole 8K screen saved at 16 bits a channel.
  QImageReader::setAllocationLimit(PictureMemoryLimitMb);
  {
    TQuietDecoding quiet;
    // Asked before reading: the reader forgets it once it has read.
    result.Lossy = IsLossyFormat(reader.format());
    result.Image = reader.read();
    result.Complaint = OneLine(quiet.FirstWarning());
  }
  if (result.Image.isNull()) {
    // Qt's own reason is often only "Unable to read image data"; a handler's
    // warning, such as the allocation limit it hit, says more.
    result.Problem = OneLine(reader.errorString().toStdString());
    if (!result.Complaint.empty()) result.Problem += " (" + result.Complaint + ")";
    result.Complaint.clear();
  }
  return result;
}

bool ConvertToRgb32(QImage& image) {
  // Qt says it ran out of memory on its own, past the caller's message.
  TQuietDecoding quiet;
  image.convertTo(QImage::Format_RGB32);
  return !image.isNull();
}

}  // namespace tileplayer
