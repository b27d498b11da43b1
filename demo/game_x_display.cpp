// The X display asked through the player's X11 backend.
#include "display_check.h"
#include "game_platform.h"

namespace tilegame {

std::string XDisplayProblem() { return tileplayer::DisplayProblem(); }

}  // namespace tilegame
