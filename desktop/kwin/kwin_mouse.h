// The pointer of a KWin session as the mouse a run clicks with.
#pragma once

#include <memory>

#include "kwin_fake_pointer.h"
#include "kwin_pointer_watch.h"
#include "mouse.h"

namespace tileplayer {

class TKwinDesktop;

// Clicks through fake input, and tells the user's own use of the pointer by
// where the pointer script puts the cursor: a run stops once the cursor has
// been anywhere but at the last click, or at the place marked, however short
// the visit. Keys, the wheel and clicks that do not move the cursor are not
// seen.
class TKwinMouse final : public TMouse {
 public:
  // Drives the pointer of `desktop`. Throws TDesktopError as TKwinFakePointer
  // and TKwinPointerWatch do.
  explicit TKwinMouse(std::shared_ptr<TKwinDesktop> desktop);

  // Clicks, then waits at most PointerReportWait for KWin to report the cursor
  // there, so that the report of the click is not taken for the user's move.
  void ClickAt(int x, int y) override;
  void Mark() override;
  bool UserInputSinceMark() override;

 private:
  std::shared_ptr<TKwinDesktop> FDesktop;
  TKwinFakePointer FPointer;
  TKwinPointerWatch FWatch;
};

}  // namespace tileplayer
