#include "picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tileplayer {

namespace {

// Keeps decoders off standard error while it lives. Qt's image handlers log
// through Qt's messages; libpng prints its errors straight to file descriptor 2,
// past anything Qt offers, so that descriptor points at /dev/null meanwhile.
// One thread reads pictures, so one instance at a time.
class TQuietDecoding {
 public:
  TQuietDecoding() {
    Active = this;
    FPrevious = qInstallMessageHandler(&Collect);
    std::fflush(stderr);
    FSavedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (FSavedStderr >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~TQuietDecoding() {
    std::fflush(stderr);
    if (FSavedStderr >= 0) {
      dup2(FSavedStderr, STDERR_FILENO);
      close(FSavedStderr);
    }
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
  int FSavedStderr = -1;
  std::string FFirstWarning;
};

// Keeps a complaint on one line.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return text;
}

TPictureFile Refusal(std::string problem) {
  TPictureFile result;
  result.Problem = std::move(problem);
  return result;
}

std::string KindProblem(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return "it is a directory";
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  return {};
}

}  // namespace

TPictureFile ReadPictureFile(const std::string& name) {
  struct stat status {};
  if (stat(name.c_str(), &status) != 0) return Refusal(std::strerror(errno));
  if (std::string problem = KindProblem(status); !problem.empty()) return Refusal(problem);

  // The file may have been swapped for a fifo since: never wait on opening it.
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Refusal(std::strerror(errno));
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    close(fd);
    return Refusal(file.errorString().toStdString());
  }
  if (fstat(fd, &status) != 0) return Refusal(std::strerror(errno));
  if (std::string problem = KindProblem(status); !problem.empty()) return Refusal(problem);

  TPictureFile result;
  // A descriptor has no name whose suffix could mislead Qt: the decoder is
  // chosen by the content, as Qt checks a suffix's guess against it anyway.
  QImageReader reader(&file);
  {
    TQuietDecoding quiet;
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
