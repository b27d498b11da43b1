// One demo play from start to summary.
#pragma once

#include <ostream>

#include "demo_options.h"

namespace tiledemo {

// Plays one game of tilegame with tileplayer on the display in $DISPLAY as
// `options` say, streaming both programs' output and then a summary to `out`.
// Returns 0 for a play without fault, 1 otherwise. Throws TDriverError when
// the play cannot be set up; both programs are closed either way.
int PlayDemo(const TDemoOptions& options, std::ostream& out);

}  // namespace tiledemo
