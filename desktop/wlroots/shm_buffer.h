// A wl_buffer in memory shared with the compositor, into which screen copies
// are written.
#pragma once

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;
struct wl_shm_pool;

namespace tileplayer {

// One buffer kept from capture to capture: the wl_buffer is remade only when a
// copy asks for another size or format, and the memory only when it must grow.
class TShmBuffer {
 public:
  // Makes buffers from `shm`, which must outlive this object.
  explicit TShmBuffer(wl_shm* shm) : FShm(shm) {}
  ~TShmBuffer();
  TShmBuffer(const TShmBuffer&) = delete;
  TShmBuffer& operator=(const TShmBuffer&) = delete;

  // Returns a buffer of `height` rows of `stride` bytes in wl_shm format
  // `format`, `width` pixels wide. Throws TWlrootsError when the memory cannot
  // be had.
  wl_buffer* Prepare(std::uint32_t format, int width, int height, int stride);
  // Returns the first byte of the buffer last prepared.
  const std::uint8_t* Data() const { return static_cast<const std::uint8_t*>(FMemory); }

 private:
  void ReleaseBuffer();
  void ReleaseMemory();

  wl_shm* FShm;
  int FFile = -1;
  std::size_t FSize = 0;
  void* FMemory = nullptr;
  wl_shm_pool* FPool = nullptr;
  wl_buffer* FBuffer = nullptr;
  std::uint32_t FFormat = 0;
  int FWidth = 0;
  int FHeight = 0;
  int FStride = 0;
};

}  // namespace tileplayer
