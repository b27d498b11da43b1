/*
 * Carries one screen copy from the compositor's description of its buffer to the finished or
 * failed result. Listen registers the handlers, which record what the events say in the frame;
 * once the descriptions are in, AskCopy checks them, has the shared buffer prepared and requests
 * the copy. Ready or Failed then ends the wait of whoever polls Finished.
 */
#include "screencopy_frame.h"

#include <wayland-client.h>

#include "shm_buffer.h"
#include "shm_formats.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlroots_error.h"

namespace tileplayer {
namespace {

// `data` is the frame's own address, handed over in Listen, which is why the frame may not move
// while events can come.
TScreencopyFrame& Of(void* data) { return *static_cast<TScreencopyFrame*>(data); }

void OnBuffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
              std::uint32_t height, std::uint32_t stride) {
  TScreencopyFrame& frame = Of(data);
  if (CanReadShmFormat(format)) {
    // The first readable description wins; later ones must not mix their sizes into it.
    if (!frame.HasReadableBuffer) {
      frame.HasReadableBuffer = true;
      frame.Format = format;
      frame.Width = static_cast<int>(width);
      frame.Height = static_cast<int>(height);
      frame.Stride = static_cast<int>(stride);
    }
  } else if (!frame.SawUnreadable) {
    frame.SawUnreadable = true;
    frame.UnreadableFormat = format;
  }
  // Before version 3 nothing follows the one buffer description.
  if (frame.Version < 3) frame.AskCopy();
}

void OnFlags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
  Of(data).YInvert = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}

void OnReady(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
  Of(data).Ready = true;
}

void OnFailed(void* data, zwlr_screencopy_frame_v1*) { Of(data).Failed = true; }

void OnDamage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
              std::uint32_t) {}

void OnLinuxDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}

// From version 3 on, several buffer descriptions may come, and this event closes the list.
void OnBufferDone(void* data, zwlr_screencopy_frame_v1*) { Of(data).AskCopy(); }

constexpr zwlr_screencopy_frame_v1_listener FrameListener{
    OnBuffer, OnFlags, OnReady, OnFailed, OnDamage, OnLinuxDmabuf, OnBufferDone};

}  // namespace

void TScreencopyFrame::Listen() {
  zwlr_screencopy_frame_v1_add_listener(Handle, &FrameListener, this);
}

void TScreencopyFrame::AskCopy() {
  // A second copy request on the same frame is a protocol error, so the flag is set before
  // anything can fail.
  if (CopyAsked) return;
  CopyAsked = true;
  // Readable formats take 4 bytes a pixel: a width of 1920 needs a stride of at least 7680, and
  // longer, padded rows pass.
  if (HasReadableBuffer && (Width <= 0 || Height <= 0 || Stride < Width * 4)) {
    Error = "the compositor described a screen copy of " + std::to_string(Width) + " x " +
            std::to_string(Height) + " pixels in rows of " + std::to_string(Stride) + " bytes";
    Failed = true;
    return;
  }
  if (!HasReadableBuffer) {
    Error = SawUnreadable ? "the compositor copies the screen in pixel format " +
                                ShmFormatName(UnreadableFormat) + ", which tileplayer cannot read"
                          : "the compositor offers no shared-memory buffer for a screen copy";
    Failed = true;
    return;
  }
  try {
    wl_buffer* buffer = Buffer->Prepare(Format, Width, Height, Stride);
    if (WithDamage)
      zwlr_screencopy_frame_v1_copy_with_damage(Handle, buffer);
    else
      zwlr_screencopy_frame_v1_copy(Handle, buffer);
  } catch (const TWlrootsError& error) {
    Error = error.what();
    Failed = true;
  }
}

}  // namespace tileplayer
