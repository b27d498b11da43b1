/*
 * Builds the window's services from a loaded backend, which supplies the canvas and mouse, plus
 * the system clock and message box.
 */
#include "desktop_services.h"

#include "backend_loader.h"
#include "message_box.h"

namespace tileplayer {

std::shared_ptr<const TBackend> LoadDesktopBackend() { return LoadBackend(); }

TFormServices MakeDesktopServices(std::shared_ptr<const TBackend> backend) {
  TFormServices services;
  services.CreateDesktopCanvas = [backend] { return backend->CreateScreen(); };
  services.CreateMouse = [backend] { return backend->CreateMouse(); };
  services.Clock = std::make_unique<TSystemClock>();
  services.Message = std::make_unique<TMessageBox>();
  // Moved only after both lambdas have copied the pointer; any earlier, they would capture null.
  services.WindowSystem = std::move(backend);
  return services;
}

TFormServices MakeDesktopServices() { return MakeDesktopServices(LoadDesktopBackend()); }

}  // namespace tileplayer
