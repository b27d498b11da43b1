// The frames of a Mutter screen cast, as PipeWire carries them.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "mouse.h"

struct pw_buffer;

namespace tileplayer {

// One frame with pixels, as PipeWire's memory holds it while it is read.
struct TStreamFrame {
  const std::uint8_t* Data = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  // Whether a pixel's bytes run red, green, blue (else blue, green, red).
  bool RedFirst = false;
  // When the compositor made the frame, on std::chrono::steady_clock.
  std::chrono::steady_clock::time_point Made;
  // The frame's number, counted from 1 as frames with pixels come.
  std::uint64_t Number = 0;
};

// What the cursor metadata showed after a motion of the pointer was sent.
enum class TPointerEcho {
  // The pointer where it was sent.
  Shown,
  // Elsewhere, once the motion had been applied: another hand has moved it.
  Elsewhere,
  // Neither in time, or the stream has gone.
  Silent,
};

// A reader of one screen cast stream of the session's PipeWire, on a thread of
// its own that keeps only the newest frame with pixels, and the pointer's place
// from the frames' cursor metadata.
class TPipeWireStream {
 public:
  using TClock = std::chrono::steady_clock;

  // Connects to the PipeWire of this session ($XDG_RUNTIME_DIR/pipewire-0).
  // Throws TDesktopError when PipeWire is not running there.
  TPipeWireStream();
  ~TPipeWireStream();
  TPipeWireStream(const TPipeWireStream&) = delete;
  TPipeWireStream& operator=(const TPipeWireStream&) = delete;

  // Reads PipeWire node `NodeId` and waits at most `Patience` for its first
  // frame with pixels. Throws TDesktopError when the stream fails or sends none.
  void Open(std::uint32_t nodeId, std::chrono::milliseconds patience);

  // Calls `Read` with the newest frame once the compositor has made one at or
  // after `NotBefore`, or, when none comes within FreshPatience, with the
  // newest there is. The frame stays valid and unreplaced during `Read`.
  //
  // The compositor drives the stream, and PipeWire hands a buffer on only
  // while this side has taken the one before: a frame sent while this program
  // was slow waits in the compositor's queue until the compositor sends the
  // next one, which on a still screen may be never. So when no fresh frame
  // comes in time, `flush` (if any) is called to make the compositor send
  // something, and the newest frame is read once a buffer has come after it,
  // or FreshPatience has passed again.
  //
  // Throws TDesktopLostError when the stream has failed, or has lost its link
  // and got none back within RelinkPatience (see EnsureLinked); and whatever
  // `flush` throws.
  void ReadNewest(TClock::time_point notBefore,
                  const std::function<void(const TStreamFrame&)>& read,
                  const std::function<void()>& flush = {});
  // Calls `Read` with the newest frame if it came after frame number `Seen`,
  // without waiting for one, and returns whether it did. Sets `BuffersTaken`
  // to BuffersTaken as it was then, so that every frame a buffer counted there
  // brought is one `Read` was given or had seen. Throws TDesktopLostError as
  // ReadNewest does.
  bool ReadIfNewer(std::uint64_t seen, const std::function<void(const TStreamFrame&)>& read,
                   std::uint64_t& buffersTaken);
  // Returns how many buffers the compositor has sent so far, with pixels or
  // with metadata alone.
  std::uint64_t BuffersTaken() const;
  // Returns once the stream is linked to the compositor and holds a frame.
  // A stream whose link the session manager took away (WirePlumber ending)
  // has its buffers taken back, and may be linked anew by the next session
  // manager: it is given RelinkPatience for that. Throws TDesktopLostError
  // when the stream has failed or was not linked again in that time.
  void EnsureLinked();
  // Returns how long ReadNewest waits for a frame made after it was asked: the
  // compositor makes a frame within its frame interval of any change on the
  // monitor, and it reaches this program some time later (a few ms with a
  // GPU, up to hundreds of ms where Mutter renders in software on a busy
  // machine); twice the slowest delivery of the last frames, MinFreshPatience
  // at least and MaxFreshPatience at most, and the frame interval on top, so
  // that when none comes in that time the screen has not changed since the
  // newest.
  std::chrono::milliseconds FreshPatience() const;

  // Returns the size of the stream's frames.
  std::pair<int, int> Size() const;
  // Returns where the pointer's hot spot lies on the monitor by the newest
  // cursor metadata, or nothing before the compositor has sent any.
  std::optional<TPoint> Pointer() const;
  // Waits at most `Patience` until the cursor metadata puts the pointer at
  // `Point`; returns whether it did, false at once when the stream fails or
  // loses its link.
  bool WaitForPointer(TPoint point, std::chrono::milliseconds patience);
  // Returns how many places the cursor metadata has given so far.
  std::uint64_t PointerPlaces() const;
  // Waits at most `patience` for the outcome of a motion to `point`, sent when
  // PointerPlaces() was `since` and applied by the compositor at `settled` at
  // the latest. Metadata lags a motion by the compositor's frame interval and
  // delivery, so a place other than `point` tells of another hand only where
  // it was made after `settled`, or after `point` was shown. Returns Silent at
  // once when the stream fails or loses its link.
  TPointerEcho WaitForEcho(TPoint point, std::uint64_t since, TClock::time_point settled,
                           std::chrono::milliseconds patience);

 private:
  struct TImpl;
  // Connects the stream to PipeWire node `NodeId`, asking for frames it can read.
  void Connect(std::uint32_t nodeId);
  // Called on PipeWire's thread: takes the dequeued buffers in.
  void Process();
  void ParamChanged(std::uint32_t id, const void* param);
  void StateChanged(int state, const char* error);
  // Called on PipeWire's thread before PipeWire takes `buffer` back.
  void BufferRemoved(pw_buffer* buffer);
  // Waits, with `lock` held on FMutex, as EnsureLinked does.
  void EnsureLinked(std::unique_lock<std::mutex>& lock);
  // Returns whether a frame can be read now; FMutex held.
  bool Readable() const { return FHeld != nullptr && FStreaming; }
  // Returns when the buffer stamped `stamp` (nanoseconds, negative for none)
  // was made, or nothing where the stamps run on another clock; `now` is when
  // it came. Called on PipeWire's thread.
  std::optional<TClock::time_point> StampTime(std::int64_t stamp, TClock::time_point now);
  // Ends PipeWire's thread, then frees what PipeWire lent, in that order.
  void Teardown();

  std::unique_ptr<TImpl> FImpl;
  mutable std::mutex FMutex;
  std::condition_variable FChanged;
  // The newest buffer with pixels, kept from PipeWire until a newer one comes.
  pw_buffer* FHeld = nullptr;
  TStreamFrame FFrame;
  std::optional<TPoint> FPointer;
  // When the metadata that gave FPointer was made, where the stamps tell.
  std::optional<TClock::time_point> FPointerMade;
  // The last places the metadata gave, FPlaceCount in all, the newest at
  // (FPlaceCount - 1) % size.
  std::array<TPoint, 32> FPlaces{};
  std::uint64_t FPlaceCount = 0;
  // Buffers taken from the compositor, with pixels or with metadata alone.
  std::uint64_t FBuffersTaken = 0;
  // The shortest time Mutter leaves between two frames.
  std::chrono::milliseconds FFrameInterval{0};
  // Why the stream failed for good; empty while it has not.
  std::string FFailure;
  // Whether PipeWire runs the stream's link, so that frames can come.
  bool FStreaming = false;
  // Since when it has, while it does.
  std::optional<TClock::time_point> FStreamingSince;
  // How long each of the last frames took from being made to coming here.
  std::array<std::chrono::nanoseconds, 16> FDelays{};
  std::size_t FNextDelay = 0;
};

// The least time ReadNewest waits for a fresh frame. Mutter painting in
// software on a busy machine takes a good part of it; it is spent only when the
// monitor is still, since a change brings its frame at once.
inline constexpr std::chrono::milliseconds MinFreshPatience{250};
// The most time ReadNewest waits for a fresh frame.
inline constexpr std::chrono::milliseconds MaxFreshPatience{1000};
// How long a stream whose link was taken away is given to be linked again and
// bring a frame: a session manager restarted by the user's service manager
// links it anew within a second or two.
inline constexpr std::chrono::milliseconds RelinkPatience{3000};

}  // namespace tileplayer
