/*
 * Learns of the user's input from the compositor's notices that the seat has become active again
 * after a very short idle time. The constructor subscribes through one of two protocols, and both
 * feed the same flag, which is raised unless the connection says its own input is under way. Mark
 * lowers the flag and ForeignInputSinceMark reads it, each after a round trip, since events reach
 * the listeners only while the connection is dispatched.
 */
#include "wlroots_idle_watch.h"

#include <wayland-client.h>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"
#include "wayland_connection.h"
#include "wlroots_error.h"

namespace tileplayer {
namespace {

// The seat counts as idle one millisecond after any input, so that the first
// input after a quiet moment is reported as a resumption. (wlroots would take
// 0 as "at once", but the protocols leave 0 undefined.)
constexpr unsigned IdleAfterMs = 1;

}  // namespace

struct TWlrootsIdleWatch::TListeners {
  static void Resumed(TWlrootsIdleWatch& watch) {
    // The test is made when the event is dispatched, not when the input happened, so the
    // connection must still report its own input as under way while it reads the events that input
    // caused.
    if (!watch.FConnection.OwnInputUnderway()) watch.FForeignInput = true;
  }
  // Falling idle says nothing about the user, but libwayland needs a handler for the event.
  static void ExtIdled(void*, ext_idle_notification_v1*) {}
  static void ExtResumed(void* data, ext_idle_notification_v1*) {
    Resumed(*static_cast<TWlrootsIdleWatch*>(data));
  }
  static constexpr ext_idle_notification_v1_listener Ext{ExtIdled, ExtResumed};

  static void KdeIdle(void*, org_kde_kwin_idle_timeout*) {}
  static void KdeResumed(void* data, org_kde_kwin_idle_timeout*) {
    Resumed(*static_cast<TWlrootsIdleWatch*>(data));
  }
  static constexpr org_kde_kwin_idle_timeout_listener Kde{KdeIdle, KdeResumed};
};

TWlrootsIdleWatch::TWlrootsIdleWatch(TWaylandConnection& connection) : FConnection(connection) {
  if (FConnection.Seat() == nullptr)
    FConnection.ThrowMissing("wl_seat", "the core protocol's seat", "see the user's input",
                             "all desktop compositors");
  // The newer protocol is preferred, and just one is subscribed to, so one of the two handles
  // stays null.
  if (FConnection.IdleNotifier() != nullptr) {
    FNotification = ext_idle_notifier_v1_get_idle_notification(FConnection.IdleNotifier(),
                                                               IdleAfterMs, FConnection.Seat());
    ext_idle_notification_v1_add_listener(FNotification, &TListeners::Ext, this);
  } else if (FConnection.KdeIdle() != nullptr) {
    FKdeTimeout =
        org_kde_kwin_idle_get_idle_timeout(FConnection.KdeIdle(), FConnection.Seat(), IdleAfterMs);
    org_kde_kwin_idle_timeout_add_listener(FKdeTimeout, &TListeners::Kde, this);
  } else {
    FConnection.ThrowMissing("ext_idle_notifier_v1", "ext-idle-notify-v1, or org_kde_kwin_idle",
                             "see the user take the mouse back", "sway, Hyprland, river and labwc");
  }
  Mark();
}

TWlrootsIdleWatch::~TWlrootsIdleWatch() {
  if (FNotification != nullptr) ext_idle_notification_v1_destroy(FNotification);
  if (FKdeTimeout != nullptr) org_kde_kwin_idle_timeout_release(FKdeTimeout);
}

void TWlrootsIdleWatch::Mark() {
  // The round trip must come before the reset: input from before the mark may still be on its way
  // and would otherwise raise the flag afterwards.
  FConnection.Roundtrip("reading the seat's activity");
  FForeignInput = false;
}

bool TWlrootsIdleWatch::ForeignInputSinceMark() {
  FConnection.Roundtrip("reading the seat's activity");
  // Reading does not lower the flag, so the answer stays true until the next Mark.
  return FForeignInput;
}

const char* TWlrootsIdleWatch::ProtocolName() const {
  return FNotification != nullptr ? "ext-idle-notify-v1" : "org_kde_kwin_idle";
}

}  // namespace tileplayer
