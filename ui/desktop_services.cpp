#include "desktop_services.h"

#include "desktop_canvas.h"
#include "message_box.h"
#include "xtest_mouse.h"

namespace tileplayer {

TFormServices MakeDesktopServices() {
  TFormServices services;
  services.CreateDesktopCanvas = [] { return std::make_unique<TDesktopCanvas>(); };
  services.CreateMouse = [] { return std::make_unique<TXTestMouse>(); };
  services.Clock = std::make_unique<TSystemClock>();
  services.Message = std::make_unique<TMessageBox>();
  return services;
}

}  // namespace tileplayer
