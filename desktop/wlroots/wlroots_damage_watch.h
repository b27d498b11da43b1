// The compositor's word that part of the layout may have changed, so that a
// settled capture copies the screen only then.
#pragma once

#include <memory>
#include <vector>

#include "board_types.h"

namespace tileplayer {

class TShmBuffer;
struct TScreencopyFrame;
class TWaylandConnection;

// Asks wlr-screencopy for copies of an area that the compositor makes only once
// an output showing it has been damaged (copy_with_damage), and tells when one
// came. The copies are not read: damage anywhere on such an output brings one.
class TWlrootsDamageWatch {
 public:
  // Watches on `Connection`, which must outlive this object.
  explicit TWlrootsDamageWatch(TWaylandConnection& connection);
  ~TWlrootsDamageWatch();
  TWlrootsDamageWatch(const TWlrootsDamageWatch&) = delete;
  TWlrootsDamageWatch& operator=(const TWlrootsDamageWatch&) = delete;

  // Returns whether the compositor reports damage (wlr-screencopy version 2).
  bool Available() const;
  // Starts watching `Area`, ending a watch under way.
  void Start(const TRect& area);
  // Reads the events that have come, without waiting, and returns whether an
  // output showing the area was damaged since Start or since the last true
  // answer, watching on. Throws TWlrootsError when the connection fails.
  bool Damaged();
  // Ends the watch under way, if any.
  void Stop();

 private:
  TWaylandConnection& FConnection;
  TRect FArea;
  bool FWatching = false;
  std::vector<std::unique_ptr<TScreencopyFrame>> FFrames;
  // The memory the copies are written to, kept from watch to watch.
  std::vector<std::unique_ptr<TShmBuffer>> FBuffers;
};

}  // namespace tileplayer
