#include "desktop_services.h"

#include "backend_loader.h"
#include "message_box.h"

namespace tileplayer {

std::shared_ptr<const TBackend> LoadDesktopBackend() { return LoadBackend(); }

TFormServices MakeDesktopServices(std::shared_ptr<const TBackend> Backend) {
  TFormServices services;
  services.CreateDesktopCanvas = [Backend] { return Backend->CreateScreen(); };
  services.CreateMouse = [Backend] { return Backend->CreateMouse(); };
  services.Clock = std::make_unique<TSystemClock>();
  services.Message = std::make_unique<TMessageBox>();
  services.WindowSystem = std::move(Backend);
  return services;
}

TFormServices MakeDesktopServices() { return MakeDesktopServices(LoadDesktopBackend()); }

}  // namespace tileplayer
