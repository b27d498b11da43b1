// Whether the user has used the seat: on Wayland no client may ask where the
// pointer is, so the compositor's idle notifications stand in for it.
#pragma once

struct ext_idle_notification_v1;
struct org_kde_kwin_idle_timeout;

namespace tileplayer {

class TWaylandConnection;

// Watches the seat for input through ext-idle-notify-v1, or org_kde_kwin_idle
// where the compositor offers only that. Both report input of any kind (pointer
// motion, buttons, scrolling, keys, touch) and tell no device from another, so
// input counts as the user's unless the compositor reported it while the
// connection's own click or move was being handled.
class TWlrootsIdleWatch {
 public:
  // Watches the seat of `connection`, which must outlive this object. Throws
  // TWlrootsError naming ext-idle-notify-v1 when the compositor offers neither
  // protocol.
  explicit TWlrootsIdleWatch(TWaylandConnection& connection);
  ~TWlrootsIdleWatch();
  TWlrootsIdleWatch(const TWlrootsIdleWatch&) = delete;
  TWlrootsIdleWatch& operator=(const TWlrootsIdleWatch&) = delete;

  // Forgets the input reported so far, after a round trip that brings in what
  // the compositor has not sent yet.
  void Mark();
  // Returns whether, since the last Mark or the construction, the seat had
  // input that was not the connection's own, after a round trip that brings in
  // what the compositor has not sent yet.
  bool ForeignInputSinceMark();
  // Returns the protocol watched through, for messages.
  const char* ProtocolName() const;

 private:
  struct TListeners;

  TWaylandConnection& FConnection;
  ext_idle_notification_v1* FNotification = nullptr;
  org_kde_kwin_idle_timeout* FKdeTimeout = nullptr;
  bool FForeignInput = false;
};

}  // namespace tileplayer
