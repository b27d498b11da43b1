// Whether the session's Wayland compositor still serves its clients.
#pragma once

namespace tileplayer {

// Returns whether a new connection to $WAYLAND_DISPLAY gets an answer to one
// round trip within `timeoutMs`. A compositor on its way out may still take
// connections that it never serves, which a bare connection cannot tell from
// one alive; a live one answers within milliseconds even when busy.
bool WaylandCompositorServes(int timeoutMs);

}  // namespace tileplayer
