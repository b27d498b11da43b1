/*
 * Opens a separately named session bus connection for each object, and turns D-Bus errors into a
 * small set of causes or into text for the user. The text functions read the environment afresh on
 * each call, while the failure cause comes from the error name in the reply.
 */
#include "session_bus.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusReply>
#include <atomic>
#include <cstdlib>

namespace tileplayer {

namespace {

// Atomic, so that objects made on different threads still get different numbers.
std::atomic<int> NextNumber = 0;

}  // namespace

// Qt hands back the existing connection when a name is already in use, so a unique name is what
// makes this one separate. FName must stay declared before FConnection, which is opened with it.
TSessionBus::TSessionBus()
    : FName(QStringLiteral("tileplayer-bus-%1").arg(NextNumber++)),
      FConnection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, FName)) {}

// Qt keeps its own reference to a named connection, so destroying FConnection alone would not
// close it.
TSessionBus::~TSessionBus() { QDBusConnection::disconnectFromBus(FName); }

bool TSessionBus::HasOwner(const QString& service) {
  if (!FConnection.isConnected()) return false;
  const QDBusReply<bool> owned = FConnection.interface()->isServiceRegistered(service);
  // A failed query counts as no owner, so false does not prove that the service is absent.
  return owned.isValid() && owned.value();
}

TBusFailure BusFailureOf(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ErrorMessage) return TBusFailure::Other;
  const QString error = reply.errorName();
  if (error == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
      error == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"))
    return TBusFailure::NoOwner;
  if (error == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod") ||
      error == QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface") ||
      error == QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"))
    return TBusFailure::NoSuchMethod;
  if (error == QStringLiteral("org.freedesktop.DBus.Error.NoReply") ||
      error == QStringLiteral("org.freedesktop.DBus.Error.Timeout"))
    return TBusFailure::NoAnswer;
  return TBusFailure::Other;
}

std::string BusAddressText() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || *address == '\0') return "DBUS_SESSION_BUS_ADDRESS is not set";
  return std::string("DBUS_SESSION_BUS_ADDRESS=\"") + address + "\"";
}

std::string NoBusText(const QDBusConnection& connection) {
  std::string text = "cannot reach the session bus (" + BusAddressText() + ")";
  // Without an address, D-Bus only says why it could not start a bus of its
  // own, which this program never asks for.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // An empty address is treated like an unset one, as in BusAddressText.
  if (address == nullptr || *address == '\0') return text;
  const QString reason = connection.lastError().message();
  if (!reason.isEmpty()) text += ": " + reason.toStdString();
  return text;
}

}  // namespace tileplayer
