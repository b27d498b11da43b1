// The Win32 backend as the loader sees it.
#include <windows.h>

#include "backend.h"
#include "dpi_awareness.h"
#include "gdi_screen.h"
#include "send_input_mouse.h"
#include "win32_error.h"
#include "win32_windows.h"

namespace tileplayer {

namespace {

// Reaches the Windows desktop the program runs on.
class TWin32Backend final : public TBackend {
 public:
  // Before any capture or click, so that both are in device pixels.
  TWin32Backend() { win32::MakeProcessPerMonitorDpiAware(); }
  const char* Name() const override { return "win32"; }
  const char* ToolkitPlatform() const override { return "windows"; }
  std::string ConnectionLostText() const override {
    return "tileplayer: lost the Windows desktop.";
  }
  std::string StartProblem() const override {
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr) return win32::WithLastError("cannot reach the Windows desktop");
    ReleaseDC(nullptr, screen);
    if (GetSystemMetrics(SM_CXVIRTUALSCREEN) <= 0 || GetSystemMetrics(SM_CYVIRTUALSCREEN) <= 0)
      return "the Windows desktop has no monitor";
    return {};
  }
  std::unique_ptr<TScreenSource> CreateScreen() const override {
    return std::make_unique<win32::TGdiScreen>();
  }
  std::unique_ptr<TMouse> CreateMouse() const override {
    return std::make_unique<win32::TSendInputMouse>();
  }
  // The toolkit's window id is the HWND; there is no connection.
  std::optional<TPoint> ClientOrigin(const TNativeWindow& window) const override {
    return win32::ClientOriginOfWindow(window.Id);
  }
  std::optional<bool> IsShown(const TNativeWindow& window) const override {
    return win32::WindowIsShown(window.Id);
  }
  bool RequestClientOrigin(const TNativeWindow& window, TPoint origin) const override {
    return win32::MoveClientOrigin(window.Id, origin);
  }
  // Win32 calls are done when they return.
  void Sync(void* connection) const override { (void)connection; }
};

}  // namespace

namespace win32 {

// Returns the Win32 backend; the generated backend table names it.
std::unique_ptr<TBackend> MakeBackend() { return std::make_unique<TWin32Backend>(); }

}  // namespace win32

}  // namespace tileplayer
