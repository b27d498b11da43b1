/*
 * Tests a fresh connection by sending one sync request and handling events until its answer sets a
 * flag, the deadline passes or the connection fails.
 */
#include "compositor_probe.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace tileplayer {

namespace {

void Answered(void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }
constexpr wl_callback_listener AnswerListener{Answered};

}  // namespace

bool WaylandCompositorServes(int timeoutMs) {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  bool answered = false;
  wl_callback* callback = wl_display_sync(display);
  wl_callback_add_listener(callback, &AnswerListener, &answered);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool failed = false;
  while (!answered && !failed) {
    if (wl_display_dispatch_pending(display) < 0) break;
    // A nonzero result means events are already queued, so the loop dispatches them first; after
    // success the read must be done or cancelled.
    if (answered || wl_display_prepare_read(display) != 0) continue;
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{wl_display_get_fd(display), POLLIN, 0};
    // Clamped because a negative timeout would make poll wait for ever.
    const int ready = poll(&readable, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready <= 0) {
      wl_display_cancel_read(display);
      // A signal is no failure: the loop polls again with the time left.
      failed = ready == 0 || errno != EINTR;
      continue;
    }
    failed = wl_display_read_events(display) < 0;
  }
  wl_callback_destroy(callback);
  wl_display_disconnect(display);
  return answered;
}

}  // namespace tileplayer
