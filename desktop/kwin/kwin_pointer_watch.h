// Where the pointer is on KWin, which tells no Wayland client: a small KWin
// script of the program's own reports every move of the cursor to it over the
// session bus.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "mouse.h"

namespace tileplayer {

class TSessionBus;

// The script, loaded for the life of the object, and what it reported. Its
// reports arrive on a thread of their own, whatever the program's own thread
// is doing.
class TKwinPointerWatch {
 public:
  // Loads the script through KWin's /Scripting on `bus`, which must outlive
  // this object, and waits at most 5 s for its first report, where the pointer
  // rests now. Throws TDesktopError naming what KWin refused.
  explicit TKwinPointerWatch(TSessionBus& bus);
  // Unloads the script.
  ~TKwinPointerWatch();
  TKwinPointerWatch(const TKwinPointerWatch&) = delete;
  TKwinPointerWatch& operator=(const TKwinPointerWatch&) = delete;

  // Takes the pointer's last reported place as where the user left it.
  void Mark();
  // Announces that the program itself moves the pointer to `target` now: the
  // reports before KWin's report of `target` belong to the move, and that place
  // is marked once it comes. Call before sending the move.
  void BeginOwnMove(TPoint target);
  // Waits at most `patience` for the report that ends the move announced last,
  // and marks its target in any case.
  void EndOwnMove(std::chrono::milliseconds patience);
  // Returns whether KWin has reported the pointer anywhere but at the marked
  // place since the last mark.
  bool MovedSinceMark() const;
  // Returns the pointer's last reported place.
  std::optional<TPoint> Place() const;

 private:
  struct TImpl;
  // Unloads the script and stops taking its reports; safe to call twice.
  void Close();

  std::unique_ptr<TImpl> FImpl;
};

// How long a click waits for KWin to report the pointer where it was sent.
inline constexpr std::chrono::milliseconds PointerReportWait{1000};

}  // namespace tileplayer
