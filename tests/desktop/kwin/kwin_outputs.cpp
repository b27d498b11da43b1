/*
 * Moves and scales KWin's outputs over a Wayland connection of its own. The constructor gathers
 * the management object and a device for each output announced at version 2 or later, whose events
 * fill in its name and modes. Place finds a device by that name, sends one configuration and
 * dispatches events until KWin answers. The listeners write into TState and run only inside these
 * blocking calls, so the state changes only while one of them waits.
 */
#include "kwin_outputs.h"

#include <wayland-client.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"

namespace tileplayer::test {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("KWin's outputs: " + what);
}

}  // namespace

struct TKwinOutputs::TState {
  struct TDevice {
    kde_output_device_v2* Device = nullptr;
    // Empty until the device's name event arrives, which is during the constructor's second Sync.
    std::string Name;
    // The modes KWin describes the device with, made by KWin and ours to free.
    std::vector<kde_output_device_mode_v2*> Modes;
  };

  wl_display* Display = nullptr;
  wl_registry* Registry = nullptr;
  kde_output_management_v2* Management = nullptr;
  std::vector<std::unique_ptr<TDevice>> Devices;
  // KWin's answer to the configuration in flight, both false while it is pending. The whole
  // connection shares this one pair, so configurations must go out one at a time.
  bool Applied = false;
  bool Failed = false;

  // Blocks until KWin has handled every request sent so far, and runs the listeners for the events
  // that arrive meanwhile.
  void Sync() {
    if (wl_display_roundtrip(Display) < 0) Fail("lost the connection");
  }

  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    auto* state = static_cast<TState*>(data);
    const std::string kind = interface;
    if (kind == kde_output_management_v2_interface.name) {
      state->Management = static_cast<kde_output_management_v2*>(
          wl_registry_bind(registry, name, &kde_output_management_v2_interface, 1));
    } else if (kind == kde_output_device_v2_interface.name && version >= 2) {
      auto device = std::make_unique<TDevice>();
      // The name event exists only from version 2. Binding at exactly 2, even when KWin offers
      // more, keeps out later events, for which DeviceListener may hold no handler.
      device->Device = static_cast<kde_output_device_v2*>(
          wl_registry_bind(registry, name, &kde_output_device_v2_interface, 2));
      // The listener keeps this raw pointer. It stays valid when Devices grows, since only the
      // unique_ptrs move, not the devices.
      kde_output_device_v2_add_listener(device->Device, &DeviceListener, device.get());
      state->Devices.push_back(std::move(device));
    }
  }
  static constexpr wl_registry_listener RegistryListener{Global,
                                                         [](void*, wl_registry*, std::uint32_t) {}};

  static const kde_output_device_v2_listener DeviceListener;
  static kde_output_device_v2_listener MakeDeviceListener() {
    // Zeroed, then filled by field name, so events that a newer protocol header adds stay null and
    // shift nothing. libwayland aborts on an event whose handler is null, hence the empty
    // handlers.
    kde_output_device_v2_listener listener{};
    listener.geometry = [](void*, kde_output_device_v2*, std::int32_t, std::int32_t, std::int32_t,
                           std::int32_t, std::int32_t, const char*, const char*, std::int32_t) {};
    listener.current_mode = [](void*, kde_output_device_v2*, kde_output_device_mode_v2*) {};
    listener.mode = [](void* data, kde_output_device_v2*, kde_output_device_mode_v2* mode) {
      static_cast<TDevice*>(data)->Modes.push_back(mode);
    };
    listener.done = [](void*, kde_output_device_v2*) {};
    listener.scale = [](void*, kde_output_device_v2*, wl_fixed_t) {};
    listener.edid = [](void*, kde_output_device_v2*, const char*) {};
    listener.enabled = [](void*, kde_output_device_v2*, std::int32_t) {};
    listener.uuid = [](void*, kde_output_device_v2*, const char*) {};
    listener.serial_number = [](void*, kde_output_device_v2*, const char*) {};
    listener.eisa_id = [](void*, kde_output_device_v2*, const char*) {};
    listener.capabilities = [](void*, kde_output_device_v2*, std::uint32_t) {};
    listener.overscan = [](void*, kde_output_device_v2*, std::uint32_t) {};
    listener.vrr_policy = [](void*, kde_output_device_v2*, std::uint32_t) {};
    listener.rgb_range = [](void*, kde_output_device_v2*, std::uint32_t) {};
    listener.name = [](void* data, kde_output_device_v2*, const char* name) {
      static_cast<TDevice*>(data)->Name = name;
    };
    return listener;
  }

  static const kde_output_configuration_v2_listener ConfigurationListener;
};

// Filled by position: applied first, then failed. Swapped, they would still compile and report
// refusals as successes.
const kde_output_configuration_v2_listener TKwinOutputs::TState::ConfigurationListener{
    [](void* data, kde_output_configuration_v2*) { static_cast<TState*>(data)->Applied = true; },
    [](void* data, kde_output_configuration_v2*) { static_cast<TState*>(data)->Failed = true; }};

const kde_output_device_v2_listener TKwinOutputs::TState::DeviceListener =
    TKwinOutputs::TState::MakeDeviceListener();

TKwinOutputs::TKwinOutputs() : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  s.Display = wl_display_connect(nullptr);
  if (s.Display == nullptr) Fail("cannot connect to $WAYLAND_DISPLAY");
  s.Registry = wl_display_get_registry(s.Display);
  wl_registry_add_listener(s.Registry, &TState::RegistryListener, &s);
  s.Sync();
  // The first round trip brings the globals, and Global binds the devices during it. Their names
  // and modes answer those binds, so they take a second one.
  s.Sync();
  if (s.Management == nullptr) Fail("KWin offers no kde_output_management_v2");
}

TKwinOutputs::~TKwinOutputs() {
  TState& s = *FState;
  for (const auto& device : s.Devices) {
    for (kde_output_device_mode_v2* mode : device->Modes) kde_output_device_mode_v2_destroy(mode);
    kde_output_device_v2_destroy(device->Device);
  }
  if (s.Management != nullptr) kde_output_management_v2_destroy(s.Management);
  wl_registry_destroy(s.Registry);
  wl_display_disconnect(s.Display);
}

void TKwinOutputs::Place(const std::string& name, int x, int y, double scale) {
  TState& s = *FState;
  const auto device =
      std::find_if(s.Devices.begin(), s.Devices.end(),
                   [&name](const auto& candidate) { return candidate->Name == name; });
  if (device == s.Devices.end()) Fail("no output named " + name);
  kde_output_configuration_v2* configuration =
      kde_output_management_v2_create_configuration(s.Management);
  kde_output_configuration_v2_add_listener(configuration, &TState::ConfigurationListener, &s);
  kde_output_configuration_v2_position(configuration, (*device)->Device, x, y);
  // Wayland's fixed-point numbers count in steps of 1/256, so a scale of 1.5 travels as 384.
  kde_output_configuration_v2_scale(configuration, (*device)->Device, wl_fixed_from_double(scale));
  // Cleared before the request goes out: a flag left true by an earlier call would end the loop
  // below at once.
  s.Applied = false;
  s.Failed = false;
  kde_output_configuration_v2_apply(configuration);
  while (!s.Applied && !s.Failed)
    if (wl_display_dispatch(s.Display) < 0) Fail("lost the connection");
  kde_output_configuration_v2_destroy(configuration);
  if (s.Failed)
    Fail("KWin refused to put " + name + " at " + std::to_string(x) + ", " + std::to_string(y) +
         " at scale " + std::to_string(scale));
  s.Sync();
}

}  // namespace tileplayer::test
