// The settled capture's looks on a wlroots compositor.
#include "wlroots_screen_source.h"

namespace tileplayer {

void TWlrootsScreenSource::BeginWatch(const TRect& source) {
  if (FWatch.Available()) FWatch.Start(source);
}

bool TWlrootsScreenSource::RecaptureIfChanged(const TRect& source) {
  if (FWatch.Available() && !FWatch.Damaged()) return false;
  Capture(source);
  return true;
}

void TWlrootsScreenSource::EndWatch() { FWatch.Stop(); }

}  // namespace tileplayer
