/*
 * Drives Mutter over D-Bus with blocking calls, and turns their failures into exceptions whose
 * text a user can act on. The constructor creates a remote desktop session, ties a screen cast to
 * it by id, records the monitor, and starts the session once the signal handlers are connected; it
 * then pumps Qt events until the stream's node number arrives. The input methods afterwards send
 * one request each through TImpl::Call. Call reads errors differently before and after the start:
 * first as a missing or refusing Mutter, later, where they fit, as a lost session.
 */
#include "mutter_session.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

#include <optional>

#include "desktop_error.h"
#include "session_bus.h"

namespace tileplayer {

namespace {

// Each service name is also the interface name of the service's main object, so the CreateSession
// calls pass it twice.
const QString RemoteDesktopService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString ScreenCastService = QStringLiteral("org.gnome.Mutter.ScreenCast");
const QString RemoteDesktopSessionInterface =
    QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
const QString ScreenCastSessionInterface = QStringLiteral("org.gnome.Mutter.ScreenCast.Session");
const QString StreamInterface = QStringLiteral("org.gnome.Mutter.ScreenCast.Stream");
// Mutter's screen cast records the pointer's place beside the pixels.
constexpr unsigned CursorModeMetadata = 2;
// Limits each request made through Call, not the whole construction; the destructor's Stop has a
// shorter limit of its own.
constexpr int CallTimeoutMs = 5000;
// The vertical scroll axis of Mutter's discrete axis input.
constexpr unsigned VerticalAxis = 0;

}  // namespace

// Takes the stream's PipeWireStreamAdded signal and the session's Closed in.
class TStreamAddedCatcher : public QObject {
  Q_OBJECT
 public:
  // Empty until the signal has been delivered, which is what the constructor's wait loop tests.
  std::optional<std::uint32_t> NodeId;
  // Turns true only when an event loop delivers the signal, so it can lag behind Mutter's actual
  // closing.
  bool Closed = false;
 public Q_SLOTS:
  void StreamAdded(uint nodeId) { NodeId = nodeId; }
  void SessionClosed() { Closed = true; }
};

// The session's connection, object paths and progress, kept out of the header together with the Qt
// types.
struct TMutterSession::TImpl {
  // Declared before Catcher, so that the catcher is destroyed first, while the connection object
  // still exists.
  TSessionBus Bus;
  // Heard from the session's start to its end.
  TStreamAddedCatcher Catcher;
  QString RemoteDesktopPath;
  QString StreamPath;
  std::uint32_t NodeId = 0;
  // Set once Start has succeeded. From then on Call checks errors for a lost session, and the
  // destructor has a session to stop.
  bool Started = false;

  // Calls `Method` and returns its reply; throws TDesktopError naming `What`,
  // and TDesktopLostError once a started session has gone with Mutter or the bus.
  QDBusMessage Call(const QString& service, const QString& path, const QString& interface,
                    const QString& method, const QList<QVariant>& arguments,
                    const std::string& what) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // Blocks the calling thread until the reply or the timeout; a timeout comes back as an error
    // message too, so one check covers both.
    const QDBusMessage reply = Bus->call(message, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ErrorMessage) return reply;
    // Returns normally when the error concerns the request and not the session, and the ordinary
    // refusals below then apply.
    if (Started) ThrowIfGone(reply.errorName(), reply.errorMessage(), what);
    const TBusFailure failure = BusFailureOf(reply);
    if (failure == TBusFailure::NoOwner)
      throw TDesktopError(service.toStdString() +
                          " is not on the session bus; this backend needs GNOME's compositor, "
                          "Mutter (" +
                          BusAddressText() + ")");
    if (failure == TBusFailure::NoSuchMethod)
      throw TDesktopError("Mutter does not offer " + interface.toStdString() + "." +
                          method.toStdString() + " (" + reply.errorMessage().toStdString() + ")");
    if (failure == TBusFailure::NoAnswer)
      throw TDesktopError("Mutter did not answer " + what + " within " +
                          std::to_string(CallTimeoutMs / 1000) + " s");
    throw TDesktopError("Mutter refused " + what + ": " + reply.errorMessage().toStdString());
  }

  // Throws TDesktopLostError when `error`, the answer to a call on the started
  // session for `what`, shows the session gone: the bus closed, Mutter gone
  // from it or silent (a Mutter told to end with a session open stops
  // answering and never ends), or the session's object removed when Mutter
  // closed it.
  void ThrowIfGone(const QString& error, const QString& message, const std::string& what) const {
    // Tested first, because with the connection gone nothing can be said about Mutter itself.
    if (error == QStringLiteral("org.freedesktop.DBus.Error.Disconnected"))
      throw TDesktopLostError("lost the connection to the session bus (" + BusAddressText() +
                              "); GNOME's session has ended or closed it");
    if (error == QStringLiteral("org.freedesktop.DBus.Error.NoReply") ||
        error == QStringLiteral("org.freedesktop.DBus.Error.Timeout"))
      throw TDesktopLostError("Mutter did not answer " + what + " within " +
                              std::to_string(CallTimeoutMs / 1000) +
                              " s; has GNOME's session ended?");
    // The error names are tested beside Closed because the failed call may return before the
    // Closed signal has been delivered. Other errors, such as rejected arguments on a live
    // session, fall through to the caller.
    if (Catcher.Closed || error == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        error == QStringLiteral("org.freedesktop.DBus.Error.UnknownObject") ||
        error == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
      throw TDesktopLostError("Mutter has closed the remote desktop session (" +
                              message.toStdString() + "); has GNOME's session ended?");
  }

  // Takes the path from the reply's first value. An empty reply or a value of another type throws
  // here, so later calls are not sent to an empty path.
  QString ObjectPath(const QDBusMessage& reply, const std::string& what) {
    const QList<QVariant> values = reply.arguments();
    if (values.isEmpty() || !values.front().canConvert<QDBusObjectPath>())
      throw TDesktopError("Mutter answered " + what + " with no session path");
    return values.front().value<QDBusObjectPath>().path();
  }
};

// The steps depend on each other: the cast needs the session's id, the signal connections need
// both paths, and the node number comes only after Start. An exception skips the destructor and
// its Stop, but FImpl is still destroyed, and its Bus with it.
TMutterSession::TMutterSession(std::chrono::milliseconds patience)
    : FImpl(std::make_unique<TImpl>()) {
  TImpl& impl = *FImpl;
  if (!impl.Bus->isConnected()) throw TDesktopError(NoBusText(*impl.Bus));
  // Mutter's signals come as events, which only an application's loop delivers.
  if (QCoreApplication::instance() == nullptr)
    throw TDesktopError("the GNOME backend needs the program's Qt application to be running");

  impl.RemoteDesktopPath = impl.ObjectPath(
      impl.Call(RemoteDesktopService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                RemoteDesktopService, QStringLiteral("CreateSession"), {},
                "a remote desktop session"),
      "the remote desktop session");
  const QDBusMessage idReply =
      impl.Call(RemoteDesktopService, impl.RemoteDesktopPath,
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                {RemoteDesktopSessionInterface, QStringLiteral("SessionId")},
                "the remote desktop session's id");
  // Properties.Get wraps its value in a D-Bus variant, so it is unwrapped before the text is read.
  // A reply with no value, or with one of another type, ends as an empty string and is caught
  // below.
  const QString sessionId = idReply.arguments().value(0).value<QDBusVariant>().variant().toString();
  if (sessionId.isEmpty()) throw TDesktopError("Mutter gave the remote desktop session no id");

  // The screen cast joins the remote desktop session, so that the pointer
  // input can name the stream whose monitor it lands on.
  QVariantMap castProperties;
  castProperties.insert(QStringLiteral("remote-desktop-session-id"), sessionId);
  const QString castPath =
      impl.ObjectPath(impl.Call(ScreenCastService, QStringLiteral("/org/gnome/Mutter/ScreenCast"),
                                ScreenCastService, QStringLiteral("CreateSession"),
                                {castProperties}, "a screen cast session"),
                      "the screen cast session");
  QVariantMap streamProperties;
  // The C++ type of a value decides its D-Bus type: uint is sent as an unsigned integer, where a
  // plain int would go out as a signed one.
  streamProperties.insert(QStringLiteral("cursor-mode"),
                          QVariant::fromValue<uint>(CursorModeMetadata));
  impl.StreamPath =
      impl.ObjectPath(impl.Call(ScreenCastService, castPath, ScreenCastSessionInterface,
                                QStringLiteral("RecordMonitor"), {QString(), streamProperties},
                                "to record the primary monitor"),
                      "the monitor's stream");

  TStreamAddedCatcher& catcher = impl.Catcher;
  // Both signals are connected before Start, since Mutter may publish the stream while that call
  // is still being answered, and a signal sent before the connection would be missed.
  impl.Bus->connect(ScreenCastService, impl.StreamPath, StreamInterface,
                    QStringLiteral("PipeWireStreamAdded"), &catcher, SLOT(StreamAdded(uint)));
  impl.Bus->connect(RemoteDesktopService, impl.RemoteDesktopPath, RemoteDesktopSessionInterface,
                    QStringLiteral("Closed"), &catcher, SLOT(SessionClosed()));
  impl.Call(RemoteDesktopService, impl.RemoteDesktopPath, RemoteDesktopSessionInterface,
            QStringLiteral("Start"), {}, "to start the remote desktop session");
  impl.Started = true;
  // The patience counts from here, after Start has been answered; the calls above are limited by
  // CallTimeoutMs instead.
  const auto deadline = std::chrono::steady_clock::now() + patience;
  // The constructor holds up the loop that would deliver the signals, so it processes events
  // itself. User input is left out, so that a click or key in the program's own windows is not
  // handled in the middle of construction.
  while (!catcher.NodeId && !catcher.Closed && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  // Tested before the node number, because a session may publish its stream and close within the
  // same wait, and that node is then of no use.
  if (catcher.Closed) throw TDesktopError("Mutter closed the remote desktop session at its start");
  if (!catcher.NodeId)
    throw TDesktopError("Mutter published no PipeWire stream for the screen cast within " +
                        std::to_string(patience.count()) + " ms");
  impl.NodeId = *catcher.NodeId;
}

// Calls the bus directly because Call throws, which a destructor must not do. A failed Stop is
// ignored, and a silent Mutter delays destruction by about a second at most.
TMutterSession::~TMutterSession() {
  if (!FImpl->Started) return;
  QDBusMessage message =
      QDBusMessage::createMethodCall(RemoteDesktopService, FImpl->RemoteDesktopPath,
                                     RemoteDesktopSessionInterface, QStringLiteral("Stop"));
  // Closing the connection ends the session as well; Stop only ends it sooner.
  FImpl->Bus->call(message, QDBus::Block, 1000);
}

std::uint32_t TMutterSession::NodeId() const { return FImpl->NodeId; }

// The coordinates count from the corner of the monitor that StreamPath records. Mutter's answer
// does not mean that the pointer has arrived; a caller that needs it there waits for the cursor
// metadata, as TGnomeMouse::ClickAt does.
void TMutterSession::MovePointer(double x, double y) {
  FImpl->Call(RemoteDesktopService, FImpl->RemoteDesktopPath, RemoteDesktopSessionInterface,
              QStringLiteral("NotifyPointerMotionAbsolute"), {FImpl->StreamPath, x, y},
              "to move the pointer");
}

// Zero is written as 0.0 because the arguments must go out as D-Bus doubles, not integers.
void TMutterSession::NudgePointer() {
  FImpl->Call(RemoteDesktopService, FImpl->RemoteDesktopPath, RemoteDesktopSessionInterface,
              QStringLiteral("NotifyPointerMotionRelative"), {0.0, 0.0}, "to move the pointer");
}

// Sends one half of a click; the caller pairs a press with its release.
void TMutterSession::PressButton(std::int32_t button, bool pressed) {
  FImpl->Call(RemoteDesktopService, FImpl->RemoteDesktopPath, RemoteDesktopSessionInterface,
              QStringLiteral("NotifyPointerButton"), {button, pressed},
              pressed ? "to press the pointer's button" : "to release the pointer's button");
}

// As with the button, a key stroke takes two calls, first with true and then with false.
void TMutterSession::PressKey(std::uint32_t keysym, bool pressed) {
  FImpl->Call(RemoteDesktopService, FImpl->RemoteDesktopPath, RemoteDesktopSessionInterface,
              QStringLiteral("NotifyKeyboardKeysym"), {keysym, pressed},
              pressed ? "to press a key" : "to release a key");
}

// The axis goes out unsigned and the steps signed, so -3 turns the wheel three notches up.
void TMutterSession::Scroll(int steps) {
  FImpl->Call(RemoteDesktopService, FImpl->RemoteDesktopPath, RemoteDesktopSessionInterface,
              QStringLiteral("NotifyPointerAxisDiscrete"), {VerticalAxis, steps}, "to scroll");
}

// Looks over a connection of its own, so it can run before a session exists.
std::string MutterProblem() {
  TSessionBus bus;
  // Must come first: without a connection Qt has no bus interface object to ask on the next line.
  if (!bus->isConnected()) return NoBusText(*bus);
  const QDBusReply<bool> owned = bus->interface()->isServiceRegistered(ScreenCastService);
  // An invalid reply means the bus did not answer the question, so the bus is reported and not
  // Mutter.
  if (!owned.isValid()) return NoBusText(*bus);
  if (!owned.value())
    return "org.gnome.Mutter.ScreenCast is not on the session bus; this is not a GNOME session "
           "(" +
           BusAddressText() + ")";
  return {};
}

}  // namespace tileplayer

#include "mutter_session.moc"
