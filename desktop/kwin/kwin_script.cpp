/*
 * Runs a piece of JavaScript inside KWin by way of a temporary file. The constructor writes the
 * file, has KWin load it under a name and runs it by the number that loading returns. Close
 * unloads the script by name and then deletes the file. FLoaded and FPath record how far the
 * constructor got, so Close undoes just the finished steps.
 */
#include "kwin_script.h"

#include <stdlib.h>
#include <unistd.h>

#include <QByteArray>
#include <QDBusMessage>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "desktop_error.h"
#include "session_bus.h"

namespace tileplayer {

namespace {

const QString KwinService = QStringLiteral("org.kde.KWin");
const QString ScriptingPath = QStringLiteral("/Scripting");
const QString ScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString ScriptInterface = QStringLiteral("org.kde.kwin.Script");
constexpr int CallTimeoutMs = 5000;
constexpr int UnloadTimeoutMs = 1000;

QDBusMessage Call(TSessionBus& bus, const QString& path, const QString& interface,
                  const QString& method, const QList<QVariant>& arguments,
                  int timeoutMs = CallTimeoutMs) {
  QDBusMessage message = QDBusMessage::createMethodCall(KwinService, path, interface, method);
  message.setArguments(arguments);
  return bus->call(message, QDBus::Block, timeoutMs);
}

std::string Failure(const QDBusMessage& reply) {
  return reply.errorMessage().toStdString() + " (" + reply.errorName().toStdString() + ")";
}

}  // namespace

TKwinScript::TKwinScript(TSessionBus& bus, const QString& name, const QString& text,
                         const std::string& purpose)
    : FBus(bus), FName(name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A runtime folder that is unset or not an absolute path gives way to /tmp.
  std::string path = std::string(runtime != nullptr && *runtime == '/' ? runtime : "/tmp") +
                     "/tileplayer-script-XXXXXX.js";
  // mkstemps replaces the six X's in place and keeps the last 3 characters, ".js".
  const int fd = mkstemps(path.data(), 3);
  if (fd < 0)
    throw TDesktopError("cannot write " + purpose + " for KWin to \"" + path +
                        "\": " + std::strerror(errno));
  FPath = path;
  try {
    const QByteArray bytes = text.toUtf8();
    // A partial write counts as a failure too, since KWin would load a truncated script.
    const bool written = write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) ==
                         static_cast<ssize_t>(bytes.size());
    // Kept before close, which may overwrite errno.
    const int cause = errno;
    close(fd);
    if (!written)
      throw TDesktopError("cannot write " + purpose + " for KWin to \"" + FPath +
                          "\": " + std::strerror(cause));
    const QDBusMessage loaded =
        Call(FBus, ScriptingPath, ScriptingInterface, QStringLiteral("loadScript"),
             {QString::fromStdString(FPath), FName});
    if (loaded.type() == QDBusMessage::ErrorMessage) {
      if (BusFailureOf(loaded) == TBusFailure::NoOwner)
        throw TDesktopError("org.kde.KWin is not on the session bus: KWin has ended (" +
                            BusAddressText() + ")");
      throw TDesktopError("KWin refused to load " + purpose + ": " + Failure(loaded));
    }
    const int id = loaded.arguments().value(0).toInt();
    // An empty answer reads as id 0 above, which would pass for a valid number, so it is tested
    // apart.
    if (loaded.arguments().isEmpty() || id < 0)
      throw TDesktopError("KWin refused to load " + purpose + " (a script named " +
                          FName.toStdString() + " may be loaded already)");
    // Set before the script runs, so that a failed run still unloads it.
    FLoaded = true;
    // KWin 5 names a loaded script by its number alone, KWin 6 under /Scripting.
    QDBusMessage ran =
        Call(FBus, QStringLiteral("/%1").arg(id), ScriptInterface, QStringLiteral("run"), {});
    if (ran.type() == QDBusMessage::ErrorMessage)
      ran = Call(FBus, QStringLiteral("/Scripting/Script%1").arg(id), ScriptInterface,
                 QStringLiteral("run"), {});
    if (ran.type() == QDBusMessage::ErrorMessage)
      throw TDesktopError("KWin did not run " + purpose + ": " + Failure(ran));
  } catch (...) {
    // A constructor that throws gets no destructor call, so the cleanup is done here.
    Close();
    throw;
  }
}

TKwinScript::~TKwinScript() { Close(); }

void TKwinScript::Close() {
  // The reply is ignored: this also runs in the destructor and while an exception is being
  // handled, and waits for KWin at most 1 s.
  if (FLoaded)
    Call(FBus, ScriptingPath, ScriptingInterface, QStringLiteral("unloadScript"), {FName},
         UnloadTimeoutMs);
  FLoaded = false;
  if (!FPath.empty()) unlink(FPath.c_str());
  FPath.clear();
}

}  // namespace tileplayer
