// Whether the session's Wayland compositor still takes connections, asked
// without a Wayland library: the GNOME backend reaches mutter over D-Bus.
#pragma once

namespace tileplayer {

// Returns whether a compositor accepts a connection where Wayland clients
// look, and does not hang it up within a fifth of a second: a handed-over
// WAYLAND_SOCKET counts as answering; else WAYLAND_DISPLAY (wayland-0 by
// default), under XDG_RUNTIME_DIR unless it is a path itself.
bool WaylandCompositorAnswers();

}  // namespace tileplayer
