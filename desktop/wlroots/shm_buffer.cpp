/*
 * Keeps a memory file that is mapped here and shared with the compositor through a pool, and cuts
 * a single buffer from it. Prepare returns the present buffer if the layout is unchanged, makes a
 * new one over the same memory if that is large enough, and otherwise replaces file, mapping and
 * pool together.
 */
#include "shm_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "wlroots_error.h"

namespace tileplayer {
namespace {

[[noreturn]] void NoMemory(const char* step, std::size_t bytes) {
  throw TWlrootsError(std::string("cannot share ") + std::to_string(bytes) +
                      " bytes with the Wayland compositor (" + step + "): " + std::strerror(errno));
}

}  // namespace

TShmBuffer::~TShmBuffer() {
  ReleaseBuffer();
  ReleaseMemory();
}

void TShmBuffer::ReleaseBuffer() {
  if (FBuffer != nullptr) wl_buffer_destroy(FBuffer);
  FBuffer = nullptr;
}

// FSize is cleared last because munmap needs it; the resets make a second call harmless, also
// after a half-finished Prepare.
void TShmBuffer::ReleaseMemory() {
  if (FPool != nullptr) wl_shm_pool_destroy(FPool);
  if (FMemory != nullptr) munmap(FMemory, FSize);
  if (FFile >= 0) close(FFile);
  FPool = nullptr;
  FMemory = nullptr;
  FFile = -1;
  FSize = 0;
}

wl_buffer* TShmBuffer::Prepare(std::uint32_t format, int width, int height, int stride) {
  if (FBuffer != nullptr && format == FFormat && width == FWidth && height == FHeight &&
      stride == FStride)
    return FBuffer;
  ReleaseBuffer();
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  // FSize is the capacity, not the current buffer's size: after 1920 x 1080 in rows of 7680 bytes
  // (8294400), a copy of 1280 x 720 in rows of 5120 (3686400) reuses the memory.
  if (bytes > FSize) {
    // The pool's size travels as a signed 32-bit number, so a larger one cannot be expressed.
    if (bytes > 0x7FFFFFFFu) {
      errno = EOVERFLOW;
      NoMemory("wl_shm_create_pool", bytes);
    }
    // A fresh file rather than a resized pool: it happens only when a larger
    // copy is asked for, and leaves no mapping of the old size behind.
    ReleaseMemory();
    FFile = memfd_create("tileplayer-screencopy", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (FFile < 0) NoMemory("memfd_create", bytes);
    if (ftruncate(FFile, static_cast<off_t>(bytes)) < 0) {
      ReleaseMemory();
      NoMemory("ftruncate", bytes);
    }
    // The compositor may rely on the file never shrinking under it.
    fcntl(FFile, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    FMemory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, FFile, 0);
    // MAP_FAILED is not null, so it must be cleared before ReleaseMemory, which would try to unmap
    // it.
    if (FMemory == MAP_FAILED) {
      FMemory = nullptr;
      ReleaseMemory();
      NoMemory("mmap", bytes);
    }
    FSize = bytes;
    FPool = wl_shm_create_pool(FShm, FFile, static_cast<std::int32_t>(bytes));
  }
  FBuffer = wl_shm_pool_create_buffer(FPool, 0, width, height, stride, format);
  FFormat = format;
  FWidth = width;
  FHeight = height;
  FStride = stride;
  return FBuffer;
}

}  // namespace tileplayer
