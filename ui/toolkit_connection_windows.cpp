#include "native_window.h"

namespace tileplayer {

// A window's handle is enough for every Windows call; there is no connection
// to a window server to share.
void* ToolkitConnection() { return nullptr; }

}  // namespace tileplayer
