/*
 * Reports a missing Mutter before PipeWire is asked, then opens the frame stream on the node that
 * the started session published.
 */
#include "gnome_desktop.h"

#include "desktop_error.h"

namespace tileplayer {

TGnomeDesktop::TBusCheck::TBusCheck() {
  const std::string problem = MutterProblem();
  if (!problem.empty()) throw TDesktopError(problem);
}

TGnomeDesktop::TGnomeDesktop(std::chrono::milliseconds patience) : Session(patience) {
  Stream.Open(Session.NodeId(), patience);
}

}  // namespace tileplayer
