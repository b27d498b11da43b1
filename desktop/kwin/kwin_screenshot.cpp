/*
 * Takes pictures of the screen with a blocking D-Bus call that hands KWin the write end of a pipe.
 * Both public methods go through Capture, which adds the options and the pipe to their arguments.
 * KWin's reply describes the picture by format, size and stride, while the pixels come through the
 * pipe. This process must drop its own copies of the write end before reading, and the description
 * must be checked before it sizes the buffer.
 */
#include "kwin_screenshot.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>
#include <cerrno>
#include <cstring>
#include <string>

#include "desktop_error.h"
#include "kwin_desktop.h"
#include "session_bus.h"

namespace tileplayer {

namespace {

const QString Service = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString Path = QStringLiteral("/org/kde/KWin/ScreenShot2");
constexpr int AnswerTimeoutMs = 5000;
// A whole 8K screen of 16-bit channels, and some room: anything larger is no
// screenshot.
constexpr std::int64_t LargestImageBytes = std::int64_t{1} << 30;
// Large enough for a pass's square at twice the scale, so that KWin writes it
// without waiting for the reader; the system may grant less.
constexpr int PipeBytes = 1 << 20;

// A file descriptor, closed with this object.
class TDescriptor {
 public:
  // A negative number stands for no descriptor. Close leaves -1 behind, so a second call does
  // nothing.
  explicit TDescriptor(int fd = -1) : FFd(fd) {}
  ~TDescriptor() { Close(); }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return FFd; }
  void Close() {
    if (FFd >= 0) close(FFd);
    FFd = -1;
  }

 private:
  int FFd;
};

// Reads exactly `count` bytes of `fd` into `destination`, waiting at most
// AnswerTimeoutMs for each part.
void ReadAll(int fd, std::uint8_t* destination, std::size_t count) {
  // A pipe hands over a picture in parts: with 100 of 300 bytes stored, the next read asks for 200
  // at offset 100.
  std::size_t done = 0;
  while (done < count) {
    pollfd readable{fd, POLLIN, 0};
    // The limit starts anew with each pass, so a slow but steady writer may take longer than 5 s
    // in all.
    const int ready = poll(&readable, 1, AnswerTimeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0)
      throw TDesktopError(std::string("cannot wait for KWin's screenshot: ") +
                          std::strerror(errno));
    if (ready == 0)
      throw TDesktopError("KWin wrote " + std::to_string(done) + " of the " +
                          std::to_string(count) + " bytes of a screenshot, then nothing for " +
                          std::to_string(AnswerTimeoutMs / 1000) + " s");
    const ssize_t got = read(fd, destination + done, count - done);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0)
      throw TDesktopError(std::string("cannot read KWin's screenshot: ") + std::strerror(errno));
    // Zero means that no write end is open any more, so the missing bytes can no longer come.
    if (got == 0)
      throw TDesktopError("KWin ended a screenshot after " + std::to_string(done) + " of its " +
                          std::to_string(count) + " bytes");
    done += static_cast<std::size_t>(got);
  }
}

// Turns an error reply into the exception that fits it. The authorisation error is matched by its
// own name first, BusFailureOf sorts the general bus failures, and the rest keep KWin's message
// and error name.
[[noreturn]] void ThrowRefusal(const QDBusMessage& reply) {
  const QString error = reply.errorName();
  if (error == QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized"))
    throw TDesktopError(NotAuthorizedText());
  const TBusFailure failure = BusFailureOf(reply);
  if (failure == TBusFailure::NoOwner)
    throw TDesktopError(
        "org.kde.KWin.ScreenShot2 is not on the session bus: KWin has ended, or "
        "its screenshot plugin is off (" +
        BusAddressText() + ")");
  if (failure == TBusFailure::NoSuchMethod)
    throw TDesktopError("KWin offers no " + reply.errorMessage().toStdString() +
                        "; the player needs the ScreenShot2 interface of KWin 5.23 or later");
  if (failure == TBusFailure::NoAnswer)
    throw TDesktopError("KWin did not answer a screenshot within " +
                        std::to_string(AnswerTimeoutMs / 1000) + " s");
  throw TDesktopError("KWin refused a screenshot: " + reply.errorMessage().toStdString() + " (" +
                      error.toStdString() + ")");
}

std::int64_t Number(const QVariantMap& results, const char* key) {
  bool ok = false;
  // A missing key gives an invalid QVariant, whose conversion fails like that of a value that is
  // no number, so both end in the throw below.
  const std::int64_t value = results.value(QString::fromLatin1(key)).toLongLong(&ok);
  if (!ok) throw TDesktopError(std::string("KWin's screenshot came without its ") + key);
  return value;
}

// Asks for `method` with `arguments`, then the pipe, and reads the picture into
// `image`.
void Capture(TSessionBus& bus, const QString& method, QList<QVariant> arguments, TRawImage& image) {
  int ends[2];
  // Close-on-exec keeps the write end out of programs started meanwhile, where it would hold the
  // pipe open and hide its end from ReadAll.
  if (pipe2(ends, O_CLOEXEC) != 0)
    throw TDesktopError(std::string("cannot make a pipe for a screenshot: ") +
                        std::strerror(errno));
  TDescriptor readEnd(ends[0]);
  {
    TDescriptor writeEnd(ends[1]);
    fcntl(readEnd.Get(), F_SETPIPE_SZ, PipeBytes);
    QVariantMap options;
    options.insert(QStringLiteral("native-resolution"), true);
    options.insert(QStringLiteral("include-cursor"), false);
    // QDBusUnixFileDescriptor duplicates the descriptor it is given, so the original can close at
    // the end of this block.
    arguments << options << QVariant::fromValue(QDBusUnixFileDescriptor(writeEnd.Get()));
  }
  QDBusMessage reply;
  {
    // The message holds a copy of the write end: gone with it, so that only
    // KWin's copy keeps the pipe open.
    QDBusMessage call = QDBusMessage::createMethodCall(
        Service, Path, QStringLiteral("org.kde.KWin.ScreenShot2"), method);
    call.setArguments(arguments);
    // The list holds the duplicated write end too, and would keep it open through ReadAll.
    arguments.clear();
    reply = bus->call(call, QDBus::Block, AnswerTimeoutMs);
  }
  if (reply.type() == QDBusMessage::ErrorMessage) ThrowRefusal(reply);
  if (reply.arguments().isEmpty()) throw TDesktopError("KWin answered a screenshot with nothing");
  const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().front());
  const QString type = results.value(QStringLiteral("type")).toString();
  if (type != QStringLiteral("raw"))
    throw TDesktopError("KWin sent a screenshot of type \"" + type.toStdString() +
                        "\"; tileplayer reads raw ones");
  const std::int64_t format = Number(results, "format");
  const std::int64_t width = Number(results, "width");
  const std::int64_t height = Number(results, "height");
  const std::int64_t stride = Number(results, "stride");
  // The range is checked before the cast, which would wrap: 4294967300 would pass as format 4.
  if (format < 0 || format > 0xFFFF || !CanReadImageFormat(static_cast<std::uint32_t>(format)))
    throw TDesktopError("KWin sent a screenshot in Qt image format " + std::to_string(format) +
                        ", which tileplayer cannot read");
  // Width, height and stride are bounded before stride * height is formed, so the product is at
  // most 2^60 and fits 64 bits. The same bounds let the casts to int below keep their values. A
  // stride may exceed the bytes of a row's pixels, as padding, but not fall short of them.
  if (width <= 0 || height <= 0 || width > LargestImageBytes || height > LargestImageBytes ||
      stride > LargestImageBytes || stride < RowBytes(static_cast<std::uint32_t>(format), width) ||
      stride * height > LargestImageBytes)
    throw TDesktopError("KWin described a screenshot of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels in rows of " + std::to_string(stride) +
                        " bytes");
  image.Format = static_cast<std::uint32_t>(format);
  image.Width = static_cast<int>(width);
  image.Height = static_cast<int>(height);
  image.Stride = static_cast<int>(stride);
  image.Bytes.resize(static_cast<std::size_t>(stride * height));
  ReadAll(readEnd.Get(), image.Bytes.data(), image.Bytes.size());
  PrepareRawImage(image);
}

}  // namespace

void TKwinScreenshot::CaptureArea(const TRect& area, TRawImage& image) {
  // Widened first, because the difference of two ints can overflow; an area from -1920 to 0 gives
  // 1920.
  const std::int64_t width = std::int64_t{area.Right} - area.Left;
  const std::int64_t height = std::int64_t{area.Bottom} - area.Top;
  // The types of the values choose the D-Bus signature: the corner may be negative and goes
  // signed, the size goes unsigned.
  Capture(FBus, QStringLiteral("CaptureArea"),
          {area.Left, area.Top, static_cast<uint>(width), static_cast<uint>(height)}, image);
}

void TKwinScreenshot::CaptureWorkspace(TRawImage& image) {
  Capture(FBus, QStringLiteral("CaptureWorkspace"), {}, image);
}

}  // namespace tileplayer
