// One demo play from start to summary.
#pragma once

#include <ostream>

#include "demo_options.h"

namespace tiledemo {

// Makes Ctrl-C and SIGTERM end a play through its clean-up, so that neither
// program it started is left running on the display.
void InstallInterruptHandlers();

// Plays one game of tilegame with tileplayer on the display in $DISPLAY as
// `options` say, streaming both programs' output and then a summary to `out`.
// Returns 0 for a play without fault, 1 otherwise. Throws TDriverError (or
// TDesktopError, for X) when the play cannot be set up; both programs are
// closed either way. Needs a QCoreApplication.
int PlayDemo(const TDemoOptions& options, std::ostream& out);

}  // namespace tiledemo
