/*
 * Makes one-colour popup windows that log left-button messages, and pumps the messages they depend
 * on. The constructor registers the shared window class, creates the window with the default
 * procedure, then switches it to Procedure, which finds its object through the window's user data.
 * Clicks are recorded as the creating thread handles its messages, so a test pumps before it reads
 * them.
 */
#include "test_window.h"

#include <stdexcept>

namespace tileplayer::win32 {

namespace {

constexpr wchar_t ClassName[] = L"TileplayerTestWindow";

// The result is kept, so a failed registration throws again on each later call without another
// try.
void RegisterOnce() {
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = ClassName;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    return RegisterClassW(&windowClass) != 0;
  }();
  if (!registered) throw std::runtime_error("cannot register the test window class");
}

}  // namespace

TTestWindow::TTestWindow(const TRect& place, std::uint32_t color) {
  RegisterOnce();
  // COLORREF is 0x00BBGGRR.
  FBrush = CreateSolidBrush(((color >> 16) & 0xFF) | (color & 0xFF00) | ((color & 0xFF) << 16));
  FWindow =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, ClassName, L"tileplayer test", WS_POPUP,
                      place.Left, place.Top, place.Right - place.Left, place.Bottom - place.Top,
                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (FBrush == nullptr || FWindow == nullptr)
    throw std::runtime_error("cannot make a test window");
  // The object goes in before the procedure is switched, since Procedure uses it unchecked;
  // messages sent during creation went to DefWindowProcW.
  SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(FWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
  ShowWindow(FWindow, SW_SHOWNOACTIVATE);
  UpdateWindow(FWindow);
}

TTestWindow::~TTestWindow() {
  // The window goes first, as it paints with the brush.
  DestroyWindow(FWindow);
  DeleteObject(FBrush);
}

LRESULT CALLBACK TTestWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TTestWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, self->FBrush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      const HDC dc = BeginPaint(window, &paint);
      FillRect(dc, &paint.rcPaint, self->FBrush);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      // The casts to short keep the sign, so a word of 0xFFFF reads as -1 rather than 65535.
      self->FButtons.push_back(
          {message, {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}});
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void PumpMessages(int milliseconds) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  do {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Sleeps until input arrives or 5 ms pass, so the loop does not spin while the queue is empty.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (GetTickCount64() < end);
}

}  // namespace tileplayer::win32
