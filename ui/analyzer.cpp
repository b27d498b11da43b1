#include "analyzer.h"

#include <QImage>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "board_grid.h"
#include "board_locator.h"
#include "board_scale.h"
#include "board_square.h"
#include "image_picture.h"
#include "picture_file.h"
#include "quoted_name.h"
#include "rectangle_finder.h"

namespace tileplayer {

namespace {

class TStreamLog final : public TLog {
 public:
  explicit TStreamLog(std::ostream& out) : FOut(out) {}
  void AppendLine(const std::string& line) override { FOut << line << '\n'; }

 private:
  std::ostream& FOut;
};

// The analyzer shows no dialog: the finder's message becomes the verdict.
class TSilentMessage final : public TMessage {
 public:
  void Show(const std::string&) override {}
};

std::optional<int> ParseCoordinate(std::string_view text) {
  // from_chars alone would take a sign.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The board drawn at `scale` with its top-left at `corner` in `image`, as a
// run's picture shows it: CaptureSize x CaptureSize pixels, pixel (x, y) the
// image's at (ScaledPixel(x), ScaledPixel(y)) from the corner, black past the
// image's edges.
QImage BoardSquare(const QImage& image, TBoardCorner corner, double scale) {
  if (scale == 1) return image.copy(corner.X, corner.Y, CaptureSize, CaptureSize);
  QImage square(CaptureSize, CaptureSize, QImage::Format_RGB32);
  square.fill(Qt::black);
  CopyBoardSquare({reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
                   image.height(), static_cast<int>(image.bytesPerLine() / 4)},
                  corner.X, corner.Y, scale, reinterpret_cast<std::uint32_t*>(square.bits()),
                  static_cast<int>(square.bytesPerLine() / 4));
  return square;
}

// The board's corner in `image`, a picture in Format_RGB32 at least of the
// captured size, or why there is none; `problem` names the file. A board
// searched for may be drawn at any of QuarterScales; `scale` is set to its.
std::optional<TBoardCorner> PlaceBoard(const QImage& image, const std::optional<TBoardCorner>& at,
                                       TPictureFidelity fidelity, const std::string& file,
                                       double& scale, std::string& problem) {
  scale = 1;
  if (at) {
    // Every tile centre must lie in the picture; the rest of the square may
    // reach past its edges, and reads black there, as a board at the edge of
    // the screen does. Compared this way round, no corner can overflow.
    const int lastCenter = CellCenter(GridSize);
    if (at->X < image.width() - lastCenter && at->Y < image.height() - lastCenter) return at;
    problem = QuotedName(file) + " is " + std::to_string(image.width()) + " x " +
              std::to_string(image.height()) + " pixels; no board fits with its corner at " +
              std::to_string(at->X) + "," + std::to_string(at->Y);
    return std::nullopt;
  }
  if (image.width() == CaptureSize && image.height() == CaptureSize) return TBoardCorner{};
  const TPixelView view{reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
                        image.height(), static_cast<int>(image.bytesPerLine() / 4)};
  const TBoardLocation location = LocateBoard(view, fidelity, QuarterScales());
  switch (location.Status) {
    case TLocateStatus::Found:
      scale = location.Scale;
      return TBoardCorner{location.X, location.Y};
    case TLocateStatus::None:
      problem = "no board found in " + QuotedName(file);
      break;
    case TLocateStatus::Ambiguous:
      problem = "more than one board in " + QuotedName(file) + "; choose one with --at X,Y";
      break;
  }
  return std::nullopt;
}

bool AnalyzeOne(const std::string& file, const std::optional<TBoardCorner>& at, std::ostream& out,
                std::ostream& err) {
  TPictureFile read = ReadPictureFile(file);
  if (read.Image.isNull()) {
    err << "tileplayer: cannot read " << QuotedName(file) << ": " << read.Problem << '\n';
    return false;
  }
  QImage& image = read.Image;
  if (image.width() < CaptureSize || image.height() < CaptureSize) {
    err << "tileplayer: " << QuotedName(file) << " is " << image.width() << " x " << image.height()
        << " pixels; a captured picture is at least " << CaptureSize << " x " << CaptureSize
        << '\n';
    return false;
  }
  // The search and the reading share this one conversion, a no-op for the
  // format most screenshots decode to; a 4K screen is worth converting once.
  const QSize size = image.size();
  if (!ConvertToRgb32(image)) {
    err << "tileplayer: cannot read " << QuotedName(file) << ": not enough memory for its "
        << size.width() << " x " << size.height() << " pixels\n";
    return false;
  }
  std::string problem;
  double scale = 1;
  const std::optional<TBoardCorner> corner =
      PlaceBoard(image, at, read.Lossy ? TPictureFidelity::Lossy : TPictureFidelity::Exact, file,
                 scale, problem);
  if (!corner) {
    // Still one line for the file: a damaged picture may be why.
    err << "tileplayer: " << problem;
    if (!read.Complaint.empty()) err << " (it may be damaged: " << read.Complaint << ')';
    err << '\n';
    return false;
  }
  if (!read.Complaint.empty())
    err << "tileplayer: " << QuotedName(file) << " may be damaged: " << read.Complaint << '\n';
  // A picture of the captured size reads as it always has, with nothing added.
  if (image.width() != CaptureSize || image.height() != CaptureSize) {
    out << "board at " << corner->X << ' ' << corner->Y;
    if (scale != 1) out << ", drawn at " << std::lround(scale * 100) << " %";
    out << '\n';
  }
  QImage capture = BoardSquare(image, *corner, scale);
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

std::optional<TBoardCorner> ParseBoardCorner(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<int> x = ParseCoordinate(text.substr(0, comma));
  const std::optional<int> y = ParseCoordinate(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return TBoardCorner{*x, *y};
}

int Analyze(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
            const std::optional<TBoardCorner>& at) {
  bool allRead = true;
  for (const std::string& file : files) {
    allRead = AnalyzeOne(file, at, out, err) && allRead;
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
