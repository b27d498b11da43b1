/*
 * Acquires GDI handles in constructors and gives them back in destructors, turning a failed call
 * into a TDesktopError. The DIB section only borrows the memory context it is selected into, so
 * that context must outlive it.
 */
#include "gdi_objects.h"

#include "desktop_error.h"
#include "win32_error.h"

namespace tileplayer::win32 {

TScreenDC::TScreenDC() : FDC(GetDC(nullptr)) {
  if (FDC == nullptr)
    throw TDesktopError(WithLastError("cannot reach the Windows desktop: GetDC failed"));
}

TScreenDC::~TScreenDC() { ReleaseDC(nullptr, FDC); }

TMemoryDC::TMemoryDC(HDC screen) : FDC(CreateCompatibleDC(screen)) {
  if (FDC == nullptr)
    throw TDesktopError(WithLastError("cannot make a memory device context for the capture"));
}

TMemoryDC::~TMemoryDC() { DeleteDC(FDC); }

TDibSection::TDibSection(HDC memory, int width, int height)
    : FMemory(memory), FWidth(width), FHeight(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // Negative: the first row in memory is the top one, as in the captures.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  // At four bytes a pixel every row already ends on the 4-byte boundary GDI needs, so rows have no
  // padding and Row() can step by FWidth words.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  FBitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (FBitmap == nullptr || bits == nullptr)
    throw TDesktopError(WithLastError("cannot make a " + std::to_string(width) + "x" +
                                      std::to_string(height) + " capture bitmap"));
  FPixels = static_cast<std::uint32_t*>(bits);
  FPrevious = SelectObject(memory, FBitmap);
  // The destructor does not run when a constructor throws, so the bitmap has to be deleted here.
  if (FPrevious == nullptr || FPrevious == HGDI_ERROR) {
    DeleteObject(FBitmap);
    throw TDesktopError("cannot select the capture bitmap into its device context");
  }
}

TDibSection::~TDibSection() {
  // A bitmap still selected into a context cannot be deleted.
  SelectObject(FMemory, FPrevious);
  DeleteObject(FBitmap);
}

}  // namespace tileplayer::win32
