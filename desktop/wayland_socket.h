// Whether the session's Wayland compositor takes connections, asked where a
// Wayland client would connect and without a Wayland library: the start-up
// check asks it before Qt would abort, and the Wayland backends ask it whether
// Qt's connection broke because the compositor ended.
#pragma once

#include <string>

namespace tileplayer {

// What one probe of the compositor's socket found.
struct TWaylandProbe {
  // The socket a client connects to: WAYLAND_DISPLAY (wayland-0 when unset)
  // under XDG_RUNTIME_DIR, unless it is a path itself. Empty when
  // WAYLAND_SOCKET hands the connection over, or no runtime folder is set.
  std::string Path;
  // Empty when the compositor answers, else why no compositor can be reached,
  // as a clause for the user.
  std::string Problem;
};

// Probes the compositor's socket. Only a refusal counts against the
// compositor: where the probe cannot ask - a connection handed over through
// WAYLAND_SOCKET cannot be made again, and a process out of descriptors makes
// no socket - it reports an answer, and the next real connection's own error
// speaks instead. With `watchHangUp`, a connection that the compositor hangs
// up within HangUpWatchMs counts as a refusal too: a compositor being killed
// closes its clients' connections before its socket, so a client that saw its
// own connection break may still get into the dying socket's queue. A live
// compositor sends nothing before the client speaks, so the watch always costs
// its full time and only the question whether a connection broke pays it.
TWaylandProbe ProbeWaylandSocket(bool watchHangUp = false);

// How long ProbeWaylandSocket watches a new connection for its hang-up.
inline constexpr int HangUpWatchMs = 200;

}  // namespace tileplayer
