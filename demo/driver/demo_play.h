// One demo play from start to summary.
#pragma once

#include <ostream>

#include "demo_options.h"

namespace tiledemo {

// Plays one game of tilegame with tileplayer on the desktop `options` choose,
// streaming both programs' output and then a summary to `out`. Returns 0 for a
// play without fault, 1 otherwise. Throws TDriverError (or TDesktopError, for
// X) when the play cannot be set up; both programs, and any session the demo
// started, are ended either way. Needs a QCoreApplication.
int PlayDemo(const TDemoOptions& options, std::ostream& out);

}  // namespace tiledemo
