// A connection of the program's own to the session bus, for the backends that
// reach their compositor over D-Bus.
#pragma once

#include <QDBusConnection>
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

// Returns the session bus's address for messages: DBUS_SESSION_BUS_ADDRESS as
// set, or that it is not set.
std::string BusAddressText();

// Returns why `connection` did not reach the session bus, in one clause.
std::string NoBusText(const QDBusConnection& connection);

}  // namespace tileplayer
