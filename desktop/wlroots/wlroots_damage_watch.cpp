#include "wlroots_damage_watch.h"

#include <wayland-client.h>

#include <algorithm>

#include "output_mapping.h"
#include "screencopy_frame.h"
#include "shm_buffer.h"
#include "wayland_connection.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlroots_error.h"

namespace tileplayer {

TWlrootsDamageWatch::TWlrootsDamageWatch(TWaylandConnection& connection)
    : FConnection(connection) {}

TWlrootsDamageWatch::~TWlrootsDamageWatch() { Stop(); }

bool TWlrootsDamageWatch::Available() const {
  return FConnection.ScreencopyManager() != nullptr && FConnection.ScreencopyVersion() >= 2;
}

void TWlrootsDamageWatch::Start(const TRect& area) {
  Stop();
  FArea = area;
  FWatching = true;
  for (const auto& output : FConnection.Outputs()) {
    const TRect logical = output->Logical();
    const TRect part = IntersectRects(area, logical);
    if (IsEmptyRect(part)) continue;
    if (FBuffers.size() == FFrames.size())
      FBuffers.push_back(std::make_unique<TShmBuffer>(FConnection.Shm()));
    auto frame = std::make_unique<TScreencopyFrame>();
    frame->WithDamage = true;
    frame->Buffer = FBuffers[FFrames.size()].get();
    frame->Version = FConnection.ScreencopyVersion();
    // The cursor is left out, as the captures leave it out.
    frame->Handle = zwlr_screencopy_manager_v1_capture_output_region(
        FConnection.ScreencopyManager(), 0, output->Output, part.Left - logical.Left,
        part.Top - logical.Top, part.Right - part.Left, part.Bottom - part.Top);
    frame->Listen();
    FFrames.push_back(std::move(frame));
  }
}

bool TWlrootsDamageWatch::Damaged() {
  if (!FWatching) return false;
  FConnection.DispatchWaiting("watching the screen for changes");
  const bool came = std::any_of(FFrames.begin(), FFrames.end(),
                                [](const auto& frame) { return frame->Finished(); });
  // Asked anew from the outputs there are now: the copy's output may have
  // gone meanwhile. The compositor keeps each output's damage since this
  // connection's last copy, so none is lost in between.
  if (came) Start(FArea);
  return came;
}

void TWlrootsDamageWatch::Stop() {
  for (const auto& frame : FFrames)
    if (frame->Handle != nullptr) zwlr_screencopy_frame_v1_destroy(frame->Handle);
  FFrames.clear();
  FWatching = false;
}

}  // namespace tileplayer
