// Whether a compositor offers what the wlroots backend needs, asked once at
// start-up so that the user hears of every missing protocol at once.
#pragma once

#include <string>

namespace tileplayer {

class TWaylandConnection;

// Returns an empty string when `connection`'s compositor offers screen copies,
// a virtual pointer and idle notifications; else one clause naming each
// protocol it lacks, what it is for and the compositors known to offer it.
std::string MissingProtocols(const TWaylandConnection& connection);

// Connects to $WAYLAND_DISPLAY and returns MissingProtocols, or why the
// compositor cannot be reached.
std::string WlrootsStartProblem();

}  // namespace tileplayer
