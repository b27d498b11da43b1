// `tileplayer --analyze`: what the player would see in saved pictures.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tileplayer {

// Reads each file, named by its bytes exactly as given on the command line, as a
// captured picture (its top-left 400 x 400 pixels), writes the ten board lines
// and one verdict line to `out` ("stop", the rectangle's four numbers, or the
// not-found text), and writes one line on `err` for each file that cannot be
// read or whose decoder complained. Returns 1 if any file failed, else 0; when
// `out` cannot be written, says so in one line on `err` and returns 1 at once.
// Needs no display.
int Analyze(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace tileplayer
