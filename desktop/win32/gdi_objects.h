// GDI's objects, each held by an owner that gives it back.
#pragma once

#include <windows.h>

#include <cstdint>

namespace tileplayer::win32 {

// The device context of the whole virtual screen, from GetDC(NULL).
class TScreenDC {
 public:
  // Throws TDesktopError when the desktop gives none.
  TScreenDC();
  ~TScreenDC();
  TScreenDC(const TScreenDC&) = delete;
  TScreenDC& operator=(const TScreenDC&) = delete;
  // Returns the context, valid while this object lives.
  HDC Get() const { return FDC; }

 private:
  HDC FDC = nullptr;
};

// A memory device context compatible with `screen`.
class TMemoryDC {
 public:
  // Throws TDesktopError when GDI cannot make one.
  explicit TMemoryDC(HDC screen);
  ~TMemoryDC();
  TMemoryDC(const TMemoryDC&) = delete;
  TMemoryDC& operator=(const TMemoryDC&) = delete;
  // Returns the context, valid while this object lives.
  HDC Get() const { return FDC; }

 private:
  HDC FDC = nullptr;
};

// A top-down 32-bit DIB section whose pixels the program reads directly,
// selected into a memory context for as long as it lives.
class TDibSection {
 public:
  // Makes a `width` x `height` section (both positive) and selects it into
  // `memory`; throws TDesktopError when GDI cannot.
  TDibSection(HDC memory, int width, int height);
  ~TDibSection();
  TDibSection(const TDibSection&) = delete;
  TDibSection& operator=(const TDibSection&) = delete;
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Returns row `y`: Width() words of 0x??RRGGBB, the top byte undefined.
  std::uint32_t* Row(int y) const { return FPixels + static_cast<std::ptrdiff_t>(y) * FWidth; }

 private:
  HDC FMemory = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FPrevious = nullptr;
  std::uint32_t* FPixels = nullptr;
  int FWidth = 0;
  int FHeight = 0;
};

}  // namespace tileplayer::win32
