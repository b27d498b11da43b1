#include "wlroots_damage_watch.h"

#include <wayland-client.h>

#include <algorithm>

#include "output_mapping.h"
#include "shm_buffer.h"
#include "shm_formats.h"
#include "wayland_connection.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlroots_error.h"

namespace tileplayer {

// One output's copy, asked for with damage.
struct TWlrootsDamageWatch::TFrame {
  zwlr_screencopy_frame_v1* Handle = nullptr;
  TShmBuffer* Buffer = nullptr;
  std::uint32_t Version = 0;
  bool HasReadableBuffer = false;
  std::uint32_t Format = 0;
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  bool CopyAsked = false;
  // The compositor made the copy, or could not: either way the output may
  // show something new.
  bool Came = false;

  // Hands the compositor a buffer of the layout it described. Called from
  // libwayland, so failures are recorded, not thrown.
  void AskCopy() {
    if (CopyAsked) return;
    CopyAsked = true;
    if (!HasReadableBuffer || Width <= 0 || Height <= 0 || Stride < Width * 4) {
      // Nothing to wait for: the screen is then copied at every look, and the
      // copy names what is wrong.
      Came = true;
      return;
    }
    try {
      zwlr_screencopy_frame_v1_copy_with_damage(Handle,
                                                Buffer->Prepare(Format, Width, Height, Stride));
    } catch (const TWlrootsError&) {
      Came = true;
    }
  }
};

struct TWlrootsDamageWatch::TListeners {
  static TFrame& Of(void* data) { return *static_cast<TFrame*>(data); }
  static void Buffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format,
                     std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
    TFrame& frame = Of(data);
    if (CanReadShmFormat(format) && !frame.HasReadableBuffer) {
      frame.HasReadableBuffer = true;
      frame.Format = format;
      frame.Width = static_cast<int>(width);
      frame.Height = static_cast<int>(height);
      frame.Stride = static_cast<int>(stride);
    }
    // Before version 3 nothing follows the one buffer description.
    if (frame.Version < 3) frame.AskCopy();
  }
  static void Flags(void*, zwlr_screencopy_frame_v1*, std::uint32_t) {}
  static void Ready(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                    std::uint32_t) {
    Of(data).Came = true;
  }
  static void Failed(void* data, zwlr_screencopy_frame_v1*) { Of(data).Came = true; }
  static void Damage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t) {}
  static void LinuxDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                          std::uint32_t) {}
  static void BufferDone(void* data, zwlr_screencopy_frame_v1*) { Of(data).AskCopy(); }
  static constexpr zwlr_screencopy_frame_v1_listener Frame{Buffer, Flags,       Ready,     Failed,
                                                           Damage, LinuxDmabuf, BufferDone};
};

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
    auto frame = std::make_unique<TFrame>();
    frame->Buffer = FBuffers[FFrames.size()].get();
    frame->Version = FConnection.ScreencopyVersion();
    // The cursor is left out, as the captures leave it out.
    frame->Handle = zwlr_screencopy_manager_v1_capture_output_region(
        FConnection.ScreencopyManager(), 0, output->Output, part.Left - logical.Left,
        part.Top - logical.Top, part.Right - part.Left, part.Bottom - part.Top);
    zwlr_screencopy_frame_v1_add_listener(frame->Handle, &TListeners::Frame, frame.get());
    FFrames.push_back(std::move(frame));
  }
}

bool TWlrootsDamageWatch::Damaged() {
  if (!FWatching) return false;
  FConnection.DispatchWaiting("watching the screen for changes");
  const bool came =
      std::any_of(FFrames.begin(), FFrames.end(), [](const auto& frame) { return frame->Came; });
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
