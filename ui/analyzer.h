// `tileplayer --analyze`: what the player would see in saved pictures.
#pragma once

#include <QStringList>
#include <ostream>

namespace tileplayer {

// Reads each file as a captured picture (its top-left 400 x 400 pixels), writes
// the ten board lines and one verdict line to `out` ("stop", the rectangle's
// four numbers, or the not-found text), and names each file that cannot be read
// on `err`. Returns 1 if any file failed, else 0. Needs no display.
int Analyze(const QStringList& files, std::ostream& out, std::ostream& err);

}  // namespace tileplayer
