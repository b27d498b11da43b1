// A build without the X11 backend cannot ask the X display before Qt does;
// Qt's failure, turned into the game's one line, tells instead.
#include "game_platform.h"

namespace tilegame {

std::string XDisplayProblem() { return {}; }

}  // namespace tilegame
