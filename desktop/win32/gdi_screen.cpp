#include "gdi_screen.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "desktop_error.h"
#include "win32_error.h"

namespace tileplayer::win32 {

namespace {

constexpr std::uint32_t Opaque = 0xFF000000u;

// Every monitor's rectangle on the virtual screen, asked afresh, since
// monitors come and go while the program runs.
std::vector<RECT> MonitorRects() {
  std::vector<RECT> rects;
  const auto add = [](HMONITOR, HDC, LPRECT rect, LPARAM list) -> BOOL {
    reinterpret_cast<std::vector<RECT>*>(list)->push_back(*rect);
    return TRUE;
  };
  if (!EnumDisplayMonitors(nullptr, nullptr, add, reinterpret_cast<LPARAM>(&rects)))
    throw TDesktopError(WithLastError("cannot list the monitors"));
  return rects;
}

}  // namespace

TGdiScreen::TGdiScreen() : FMemory(FScreen.Get()) {}

int TGdiScreen::Width() const {
  return GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
}

int TGdiScreen::Height() const {
  return GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

TPoint TGdiScreen::Origin() const {
  return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN)};
}

void TGdiScreen::PrepareCapture(int width, int height) {
  FWidth = 0;
  FHeight = 0;
  if (width <= 0 || height <= 0) return;
  if (FPixels == nullptr || FPixels->Width() != width || FPixels->Height() != height) {
    FPixels.reset();
    FPixels = std::make_unique<TDibSection>(FMemory.Get(), width, height);
  }
  // GDI has drawn everything it was asked to before the program writes.
  GdiFlush();
  for (int y = 0; y < height; ++y)
    std::memset(FPixels->Row(y), 0, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
  FWidth = width;
  FHeight = height;
}

void TGdiScreen::Capture(const TRect& source) {
  PrepareCapture(source.Right - source.Left, source.Bottom - source.Top);
  if (FWidth == 0) return;
  // Only what lies on a monitor is copied: elsewhere BitBlt gives whatever
  // the driver has, and those parts read black.
  for (const RECT& monitor : MonitorRects()) {
    const int left = std::max<int>(source.Left, monitor.left);
    const int top = std::max<int>(source.Top, monitor.top);
    const int right = std::min<int>(source.Right, monitor.right);
    const int bottom = std::min<int>(source.Bottom, monitor.bottom);
    if (left >= right || top >= bottom) continue;
    // CAPTUREBLT takes in layered (translucent) windows, as the screen shows them.
    if (!BitBlt(FMemory.Get(), left - source.Left, top - source.Top, right - left, bottom - top,
                FScreen.Get(), left, top, SRCCOPY | CAPTUREBLT)) {
      const std::string text = WithLastError("cannot read the screen: BitBlt failed");
      PrepareCapture(FWidth, FHeight);
      throw TDesktopError(text);
    }
  }
  // The program reads the pixels itself from here on.
  GdiFlush();
}

std::uint32_t TGdiScreen::CapturedPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return Opaque;
  return FPixels->Row(y)[x] | Opaque;
}

void TGdiScreen::CopyCaptured(std::uint32_t* destination, int stride) const {
  if (stride < FWidth)
    throw TDesktopError("a row of " + std::to_string(stride) + " pixels cannot hold a capture " +
                        std::to_string(FWidth) + " wide");
  for (int y = 0; y < FHeight; ++y) {
    const std::uint32_t* row = FPixels->Row(y);
    std::uint32_t* out = destination + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < FWidth; ++x) out[x] = row[x] | Opaque;
  }
}

}  // namespace tileplayer::win32
