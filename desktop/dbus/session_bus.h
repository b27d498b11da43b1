// A connection of the program's own to the session bus, for the backends that
// reach their compositor over D-Bus.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <string>

namespace tileplayer {

// A session bus connection of its own, closed with this object, so that what
// the compositor keeps for the connection (a session, a capture) ends with it.
class TSessionBus {
 public:
  TSessionBus();
  ~TSessionBus();
  TSessionBus(const TSessionBus&) = delete;
  TSessionBus& operator=(const TSessionBus&) = delete;
  QDBusConnection& operator*() { return FConnection; }
  QDBusConnection* operator->() { return &FConnection; }

  // Returns whether `service` has an owner on the bus; false when the bus
  // cannot say.
  bool HasOwner(const QString& service);

 private:
  QString FName;
  QDBusConnection FConnection;
};

// How a call went wrong, by the bus's own error names.
enum class TBusFailure {
  // No program owns the name called: the service is not running.
  NoOwner,
  // The owner has no such object, interface or method.
  NoSuchMethod,
  // No answer came in time.
  NoAnswer,
  // The owner refused the call, or it was no error at all.
  Other,
};

// Returns how the call that `reply` answers went wrong.
TBusFailure BusFailureOf(const QDBusMessage& reply);

// Returns the session bus's address for messages: DBUS_SESSION_BUS_ADDRESS as
// set, or that it is not set.
std::string BusAddressText();

// Returns why `connection` did not reach the session bus, in one clause.
std::string NoBusText(const QDBusConnection& connection);

}  // namespace tileplayer
