#include "pipewire_stream.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "desktop_error.h"

namespace tileplayer {

namespace {

// Room for the pointer's picture that Mutter sends with its place; the place
// is all this program reads, but a stream that offers no room gets no place.
constexpr int CursorMetaSize(int width, int height) {
  return static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + width * height * 4;
}

std::string RuntimeSocket() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return std::string(runtime != nullptr ? runtime : "$XDG_RUNTIME_DIR") + "/pipewire-0";
}

// How often Open looks whether a streaming stream's first frame is overdue.
constexpr std::chrono::milliseconds StartPoll{50};
// How long a linked stream is given for its first frame before it is connected
// anew: delivery alone takes up to MaxFreshPatience on a busy machine.
constexpr std::chrono::milliseconds FirstFrameWait = 2 * MaxFreshPatience;

// PipeWire's own start-up, once per process.
void InitPipeWire() {
  static const bool initialized = [] {
    pw_init(nullptr, nullptr);
    return true;
  }();
  (void)initialized;
}

// Holds PipeWire's thread lock for a scope.
class TLoopLock {
 public:
  explicit TLoopLock(pw_thread_loop* loop) : FLoop(loop) { pw_thread_loop_lock(FLoop); }
  ~TLoopLock() { pw_thread_loop_unlock(FLoop); }
  TLoopLock(const TLoopLock&) = delete;
  TLoopLock& operator=(const TLoopLock&) = delete;

 private:
  pw_thread_loop* FLoop;
};

}  // namespace

struct TPipeWireStream::TImpl {
  pw_thread_loop* Loop = nullptr;
  pw_context* Context = nullptr;
  pw_core* Core = nullptr;
  pw_stream* Stream = nullptr;
  spa_hook CoreListener{};
  spa_hook StreamListener{};
  pw_core_events CoreEvents{};
  pw_stream_events StreamEvents{};
  spa_video_info_raw Format{};
  // Whether the frames' time stamps run on this program's steady clock, which
  // is Linux's monotonic clock; else a frame counts as made when it came.
  std::optional<bool> MonotonicStamps;
};

TPipeWireStream::TPipeWireStream() : FImpl(std::make_unique<TImpl>()) {
  InitPipeWire();
  FImpl->Loop = pw_thread_loop_new("tileplayer-screen", nullptr);
  if (FImpl->Loop == nullptr) throw TDesktopError("cannot start a thread for PipeWire");
  FImpl->Context = pw_context_new(pw_thread_loop_get_loop(FImpl->Loop), nullptr, 0);
  if (FImpl->Context == nullptr || pw_thread_loop_start(FImpl->Loop) < 0) {
    Teardown();
    throw TDesktopError("cannot start a thread for PipeWire");
  }
  int error = 0;
  {
    TLoopLock lock(FImpl->Loop);
    FImpl->Core = pw_context_connect(FImpl->Context, nullptr, 0);
    error = errno;
  }
  if (FImpl->Core == nullptr) {
    Teardown();
    throw TDesktopError("PipeWire is not running in this session (cannot connect to " +
                        RuntimeSocket() + ": " + std::strerror(error) +
                        "); GNOME's screen cast sends its frames through it");
  }
}

TPipeWireStream::~TPipeWireStream() { Teardown(); }

void TPipeWireStream::Teardown() {
  if (FImpl->Loop == nullptr) return;
  // The loop's thread is stopped first, so that no callback runs during the rest.
  pw_thread_loop_stop(FImpl->Loop);
  if (FImpl->Stream != nullptr) {
    spa_hook_remove(&FImpl->StreamListener);
    pw_stream_destroy(FImpl->Stream);
  }
  if (FImpl->Core != nullptr) pw_core_disconnect(FImpl->Core);
  if (FImpl->Context != nullptr) pw_context_destroy(FImpl->Context);
  pw_thread_loop_destroy(FImpl->Loop);
  FImpl->Loop = nullptr;
}

void TPipeWireStream::Open(std::uint32_t nodeId, std::chrono::milliseconds patience) {
  {
    TLoopLock lock(FImpl->Loop);
    FImpl->Stream =
        pw_stream_new(FImpl->Core, "tileplayer",
                      pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                        "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (FImpl->Stream == nullptr) throw TDesktopError("PipeWire refused a stream for the screen");
    FImpl->StreamEvents.version = PW_VERSION_STREAM_EVENTS;
    FImpl->StreamEvents.state_changed = [](void* data, pw_stream_state, pw_stream_state state,
                                           const char* error) {
      static_cast<TPipeWireStream*>(data)->StateChanged(state, error);
    };
    FImpl->StreamEvents.param_changed = [](void* data, std::uint32_t id, const spa_pod* param) {
      static_cast<TPipeWireStream*>(data)->ParamChanged(id, param);
    };
    FImpl->StreamEvents.remove_buffer = [](void* data, pw_buffer* buffer) {
      static_cast<TPipeWireStream*>(data)->BufferRemoved(buffer);
    };
    FImpl->StreamEvents.process = [](void* data) {
      static_cast<TPipeWireStream*>(data)->Process();
    };
    pw_stream_add_listener(FImpl->Stream, &FImpl->StreamListener, &FImpl->StreamEvents, this);
  }
  Connect(nodeId);
  // Mutter sends a stream's first frame when the stream starts and then only
  // when the monitor changes; on a busy machine that first one is now and then
  // lost, and a still monitor would send none. A stream connected anew starts
  // anew, but so does its link: only a stream that has streamed FirstFrameWait
  // without a frame is connected anew, never one still being linked.
  const TClock::time_point deadline = TClock::now() + patience;
  std::unique_lock lock(FMutex);
  for (;;) {
    FChanged.wait_until(lock, std::min(deadline, TClock::now() + StartPoll),
                        [this] { return FHeld != nullptr || !FFailure.empty(); });
    if (!FFailure.empty()) throw TDesktopError(FFailure);
    if (FHeld != nullptr) return;
    const TClock::time_point now = TClock::now();
    if (now >= deadline) break;
    if (!FStreamingSince || now - *FStreamingSince < FirstFrameWait) continue;
    lock.unlock();
    {
      TLoopLock loopLock(FImpl->Loop);
      pw_stream_disconnect(FImpl->Stream);
    }
    {
      // The stream reports its own disconnection as a close.
      std::lock_guard failureLock(FMutex);
      FFailure.clear();
      FStreamingSince.reset();
    }
    Connect(nodeId);
    lock.lock();
  }
  throw TDesktopError("Mutter's screen cast sent no frame through PipeWire within " +
                      std::to_string(patience.count()) +
                      " ms; is WirePlumber (or another PipeWire session manager) running?");
}

void TPipeWireStream::Connect(std::uint32_t nodeId) {
  TLoopLock lock(FImpl->Loop);
  // Any size; no frame rate of its own, and no cap below the compositor's,
  // so that a change reaches the program with the compositor's next frame.
  std::uint8_t room[1024];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(room, sizeof(room));
  const spa_rectangle defaultSize = SPA_RECTANGLE(1280, 800);
  const spa_rectangle minSize = SPA_RECTANGLE(1, 1);
  const spa_rectangle maxSize = SPA_RECTANGLE(16384, 16384);
  const spa_fraction noRate = SPA_FRACTION(0, 1);
  const spa_fraction defaultMax = SPA_FRACTION(240, 1);
  const spa_fraction minMax = SPA_FRACTION(0, 1);
  const spa_fraction maxMax = SPA_FRACTION(1000, 1);
  const spa_pod* params[1];
  params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
      SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
      SPA_FORMAT_VIDEO_format,
      SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                             SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
      SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &minSize, &maxSize),
      SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&noRate), SPA_FORMAT_VIDEO_maxFramerate,
      SPA_POD_CHOICE_RANGE_Fraction(&defaultMax, &minMax, &maxMax)));
  const int result = pw_stream_connect(
      FImpl->Stream, PW_DIRECTION_INPUT, nodeId,
      static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params,
      1);
  if (result < 0)
    throw TDesktopError(std::string("PipeWire refused to connect to the screen cast: ") +
                        std::strerror(-result));
}

void TPipeWireStream::StateChanged(int state, const char* error) {
  std::lock_guard lock(FMutex);
  FStreaming = state == PW_STREAM_STATE_STREAMING;
  if (!FStreaming)
    FStreamingSince.reset();
  else if (!FStreamingSince)
    FStreamingSince = TClock::now();
  if (state == PW_STREAM_STATE_ERROR)
    FFailure = std::string("the screen cast's PipeWire stream failed: ") +
               (error != nullptr ? error : "no reason given");
  else if (state == PW_STREAM_STATE_UNCONNECTED)
    FFailure = "the screen cast's PipeWire stream was closed; has Mutter or PipeWire ended?";
  FChanged.notify_all();
}

void TPipeWireStream::BufferRemoved(pw_buffer* buffer) {
  // PipeWire unmaps the buffer's memory once this returns: a reader holds
  // FMutex while it copies, so the copy ends first, and none starts after.
  std::lock_guard lock(FMutex);
  if (buffer != FHeld) return;
  FHeld = nullptr;
  FFrame.Data = nullptr;
  FChanged.notify_all();
}

void TPipeWireStream::ParamChanged(std::uint32_t id, const void* param) {
  const auto* pod = static_cast<const spa_pod*>(param);
  if (id != SPA_PARAM_Format || pod == nullptr) return;
  spa_video_info_raw format{};
  if (spa_format_video_raw_parse(pod, &format) < 0) return;
  {
    std::lock_guard lock(FMutex);
    FImpl->Format = format;
    // Mutter sends a change that comes sooner after its last frame once this
    // has passed.
    FFrameInterval = std::chrono::milliseconds(0);
    if (format.max_framerate.num > 0)
      FFrameInterval = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(
          static_cast<double>(format.max_framerate.denom) / format.max_framerate.num));
  }
  std::uint8_t room[1024];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(room, sizeof(room));
  const spa_pod* params[3];
  // Memory the program can map; Mutter without a GPU shares frames through memfd.
  params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
      SPA_POD_CHOICE_RANGE_Int(8, 3, 16), SPA_PARAM_BUFFERS_dataType,
      SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
  params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
      SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
  params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
      SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
      SPA_POD_CHOICE_RANGE_Int(CursorMetaSize(64, 64), CursorMetaSize(1, 1),
                               CursorMetaSize(1024, 1024))));
  pw_stream_update_params(FImpl->Stream, params, 3);
}

void TPipeWireStream::Process() {
  // Only the newest frame with pixels is kept; every other goes straight back.
  pw_buffer* newest = nullptr;
  // Nanoseconds on the compositor's clock; negative where a buffer has none.
  std::int64_t newestStamp = -1;
  std::vector<std::pair<TPoint, std::int64_t>> places;
  std::uint64_t taken = 0;
  while (pw_buffer* buffer = pw_stream_dequeue_buffer(FImpl->Stream)) {
    ++taken;
    spa_buffer* spa = buffer->buffer;
    const auto* header = static_cast<const spa_meta_header*>(
        spa_buffer_find_meta_data(spa, SPA_META_Header, sizeof(spa_meta_header)));
    const std::int64_t stamp = header != nullptr ? header->pts : -1;
    if (const auto* cursor = static_cast<const spa_meta_cursor*>(
            spa_buffer_find_meta_data(spa, SPA_META_Cursor, sizeof(spa_meta_cursor)));
        cursor != nullptr && spa_meta_cursor_is_valid(cursor))
      places.emplace_back(TPoint{cursor->position.x, cursor->position.y}, stamp);
    const bool pixels = spa->n_datas > 0 && spa->datas[0].data != nullptr &&
                        spa->datas[0].chunk->size > 0 &&
                        (spa->datas[0].chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) == 0;
    if (!pixels) {
      pw_stream_queue_buffer(FImpl->Stream, buffer);
      continue;
    }
    if (newest != nullptr) pw_stream_queue_buffer(FImpl->Stream, newest);
    newest = buffer;
    newestStamp = stamp;
  }
  const TClock::time_point now = TClock::now();
  std::lock_guard lock(FMutex);
  FBuffersTaken += taken;
  for (const auto& [place, stamp] : places) {
    FPointer = place;
    FPointerMade = StampTime(stamp, now);
    FPlaces[FPlaceCount++ % FPlaces.size()] = place;
  }
  if (newest != nullptr) {
    if (FHeld != nullptr) pw_stream_queue_buffer(FImpl->Stream, FHeld);
    FHeld = newest;
    const spa_data& data = newest->buffer->datas[0];
    FFrame.Data = static_cast<const std::uint8_t*>(data.data) + data.chunk->offset;
    FFrame.Width = static_cast<int>(FImpl->Format.size.width);
    FFrame.Height = static_cast<int>(FImpl->Format.size.height);
    FFrame.Stride = data.chunk->stride;
    FFrame.RedFirst = FImpl->Format.format == SPA_VIDEO_FORMAT_RGBx ||
                      FImpl->Format.format == SPA_VIDEO_FORMAT_RGBA;
    const std::optional<TClock::time_point> made = StampTime(newestStamp, now);
    FFrame.Made = made.value_or(now);
    ++FFrame.Number;
    if (made) FDelays[FNextDelay++ % FDelays.size()] = now - *made;
  }
  FChanged.notify_all();
}

std::optional<TPipeWireStream::TClock::time_point> TPipeWireStream::StampTime(
    std::int64_t stamp, TClock::time_point now) {
  if (stamp < 0) return std::nullopt;
  const TClock::time_point stamped{std::chrono::nanoseconds(stamp)};
  // The first stamp tells which clock they run on: a buffer is never stamped
  // after it came, and this clock's stamps are near now, where another
  // clock's are years or an uptime away. A busy machine may take a second or
  // more to deliver one.
  if (!FImpl->MonotonicStamps)
    FImpl->MonotonicStamps = stamped <= now && now - stamped < std::chrono::minutes(1);
  if (!*FImpl->MonotonicStamps) return std::nullopt;
  return stamped;
}

std::chrono::milliseconds TPipeWireStream::FreshPatience() const {
  std::lock_guard lock(FMutex);
  std::chrono::nanoseconds slowest{0};
  for (std::chrono::nanoseconds delay : FDelays) slowest = std::max(slowest, delay);
  return std::clamp(std::chrono::ceil<std::chrono::milliseconds>(2 * slowest), MinFreshPatience,
                    MaxFreshPatience) +
         FFrameInterval;
}

void TPipeWireStream::ReadNewest(TClock::time_point notBefore,
                                 const std::function<void(const TStreamFrame&)>& read,
                                 const std::function<void()>& flush) {
  const std::chrono::milliseconds patience = FreshPatience();
  std::unique_lock lock(FMutex);
  EnsureLinked(lock);
  const bool fresh = FChanged.wait_for(lock, patience, [this, notBefore] {
    return !FFailure.empty() || !Readable() || FFrame.Made >= notBefore;
  });
  if (!fresh && flush) {
    const std::uint64_t taken = FBuffersTaken;
    lock.unlock();
    flush();
    lock.lock();
    FChanged.wait_for(lock, patience, [this, taken] {
      return !FFailure.empty() || !Readable() || FBuffersTaken > taken;
    });
  }
  // A link lost meanwhile brings, if any, a frame made after the ask.
  EnsureLinked(lock);
  read(FFrame);
}

bool TPipeWireStream::ReadIfNewer(std::uint64_t seen,
                                  const std::function<void(const TStreamFrame&)>& read,
                                  std::uint64_t& buffersTaken) {
  std::unique_lock lock(FMutex);
  EnsureLinked(lock);
  buffersTaken = FBuffersTaken;
  if (FFrame.Number <= seen) return false;
  read(FFrame);
  return true;
}

std::uint64_t TPipeWireStream::BuffersTaken() const {
  std::lock_guard lock(FMutex);
  return FBuffersTaken;
}

void TPipeWireStream::EnsureLinked() {
  std::unique_lock lock(FMutex);
  EnsureLinked(lock);
}

void TPipeWireStream::EnsureLinked(std::unique_lock<std::mutex>& lock) {
  FChanged.wait_for(lock, RelinkPatience, [this] { return !FFailure.empty() || Readable(); });
  if (!FFailure.empty()) throw TDesktopLostError(FFailure);
  if (Readable()) return;
  throw TDesktopLostError(
      "the screen cast's PipeWire stream lost its link to Mutter and got none back within " +
      std::to_string(RelinkPatience.count() / 1000) +
      " s; is WirePlumber (or another PipeWire session manager) still running?");
}

std::pair<int, int> TPipeWireStream::Size() const {
  std::lock_guard lock(FMutex);
  return {FFrame.Width, FFrame.Height};
}

std::optional<TPoint> TPipeWireStream::Pointer() const {
  std::lock_guard lock(FMutex);
  return FPointer;
}

bool TPipeWireStream::WaitForPointer(TPoint point, std::chrono::milliseconds patience) {
  std::unique_lock lock(FMutex);
  FChanged.wait_for(lock, patience, [this, point] {
    return FPointer == point || !FFailure.empty() || !Readable();
  });
  return FPointer == point && FFailure.empty() && Readable();
}

std::uint64_t TPipeWireStream::PointerPlaces() const {
  std::lock_guard lock(FMutex);
  return FPlaceCount;
}

TPointerEcho TPipeWireStream::WaitForEcho(TPoint point, std::uint64_t since,
                                          TClock::time_point settled,
                                          std::chrono::milliseconds patience) {
  std::unique_lock lock(FMutex);
  const auto moved = [&] {
    if (FPointer == point || !FPointer) return false;
    // Metadata made once the motion must have been applied is the pointer's
    // place now; so is any after the pointer was seen at `point`.
    if (FPointerMade && *FPointerMade >= settled) return true;
    const std::uint64_t first =
        std::max(since, FPlaceCount - std::min<std::uint64_t>(FPlaceCount, FPlaces.size()));
    for (std::uint64_t i = first; i < FPlaceCount; ++i)
      if (FPlaces[i % FPlaces.size()] == point) return true;
    return false;
  };
  FChanged.wait_for(lock, patience, [&] {
    return FPointer == point || moved() || !FFailure.empty() || !Readable();
  });
  if (!FFailure.empty() || !Readable()) return TPointerEcho::Silent;
  if (FPointer == point) return TPointerEcho::Shown;
  return moved() ? TPointerEcho::Elsewhere : TPointerEcho::Silent;
}

}  // namespace tileplayer
