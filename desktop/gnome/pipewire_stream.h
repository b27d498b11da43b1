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
  // Throws TDesktopError when the stream has failed.
  void ReadNewest(TClock::time_point notBefore,
                  const std::function<void(const TStreamFrame&)>& read);
  // Calls `Read` with the newest frame if it came after frame number `Seen`,
  // without waiting, and returns whether it did. Throws TDesktopError when the
  // stream has failed.
  bool ReadIfNewer(std::uint64_t seen, const std::function<void(const TStreamFrame&)>& read);
  // Returns how long ReadNewest waits for a frame made after it was asked: the
  // compositor makes a frame within a refresh of any change on the monitor,
  // and it reaches this program some time later (a few ms with a GPU, up to
  // hundreds of ms where Mutter renders in software on a busy machine); twice
  // the slowest of the last frames, and MinFreshPatience at least, so that when
  // none comes in that time the screen has not changed since the newest.
  std::chrono::milliseconds FreshPatience() const;

  // Returns the size of the stream's frames.
  std::pair<int, int> Size() const;
  // Returns where the pointer's hot spot lies on the monitor by the newest
  // cursor metadata, or nothing before the compositor has sent any.
  std::optional<TPoint> Pointer() const;
  // Waits at most `Patience` until the cursor metadata puts the pointer at
  // `Point`; returns whether it did.
  bool WaitForPointer(TPoint point, std::chrono::milliseconds patience);

 private:
  struct TImpl;
  // Connects the stream to PipeWire node `NodeId`, asking for frames it can read.
  void Connect(std::uint32_t nodeId);
  // Called on PipeWire's thread: takes the dequeued buffers in.
  void Process();
  void ParamChanged(std::uint32_t id, const void* param);
  void StateChanged(int state, const char* error);
  // Ends PipeWire's thread, then frees what PipeWire lent, in that order.
  void Teardown();

  std::unique_ptr<TImpl> FImpl;
  mutable std::mutex FMutex;
  std::condition_variable FChanged;
  // The newest buffer with pixels, kept from PipeWire until a newer one comes.
  pw_buffer* FHeld = nullptr;
  TStreamFrame FFrame;
  std::optional<TPoint> FPointer;
  std::string FFailure;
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

}  // namespace tileplayer
