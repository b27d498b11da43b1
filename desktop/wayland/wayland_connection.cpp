/*
 * Holds one connection to a Wayland compositor: finds the globals the player uses, tracks the
 * outputs and their places, and waits for events. The constructor connects and makes two round
 * trips, during which the callbacks of TListeners call Bind and Forget or store values in the
 * connection or an output. Later events are handled while Roundtrip or DispatchUntil runs, so the
 * set of outputs can change during these waits. A lost connection ends in Fail, which throws
 * TWaylandError.
 */
#include "wayland_connection.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "ext-idle-notify-v1-client-protocol.h"
#include "fake-input-client-protocol.h"
#include "idle-client-protocol.h"
#include "wayland_error.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace tileplayer {

// Returns the output's rectangle in the layout. The xdg-output values are used once both position
// and size have come, as one alone would mix two sources. In the fallback, a 3840 x 2160 mode at
// scale 2 with a quarter turn takes up 1080 x 1920.
TRect TWaylandOutput::Logical() const {
  if (HasLogicalPosition && HasLogicalSize && LogicalWidth > 0 && LogicalHeight > 0)
    return {LogicalX, LogicalY, LogicalX + LogicalWidth, LogicalY + LogicalHeight};
  if (ModeWidth <= 0 || ModeHeight <= 0) return {};
  // Without xdg-output the layout size is the mode's, turned and divided by
  // the scale, as compositors lay outputs out.
  const bool quarterTurn = (Transform & 1) != 0;
  const int scale = Scale >= 1 ? Scale : 1;
  const int width = (quarterTurn ? ModeHeight : ModeWidth) / scale;
  const int height = (quarterTurn ? ModeWidth : ModeHeight) / scale;
  return {GeometryX, GeometryY, GeometryX + width, GeometryY + height};
}

std::string TWaylandOutput::Label() const {
  return Name.empty() ? "output " + std::to_string(GlobalName) : Name;
}

// The C callbacks of the objects the connection listens to. None may throw:
// libwayland calls them from C.
struct TWaylandConnection::TListeners {
  // `data` is the pointer given when the listener was added: the connection for the registry and
  // the seat, the TWaylandOutput for the two output listeners.
  static void Global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    static_cast<TWaylandConnection*>(data)->Bind(name, interface, version);
  }
  static void GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    static_cast<TWaylandConnection*>(data)->Forget(name);
  }
  static constexpr wl_registry_listener Registry{Global, GlobalRemove};

  static void SeatCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
    static_cast<TWaylandConnection*>(data)->FSeatCapabilities = capabilities;
  }
  // Events of no interest still need a function, because libwayland aborts on an event whose
  // listener entry is null.
  static void SeatName(void*, wl_seat*, const char*) {}
  static constexpr wl_seat_listener Seat{SeatCapabilities, SeatName};

  static void Geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                       std::int32_t, std::int32_t, const char*, const char*,
                       std::int32_t transform) {
    auto* output = static_cast<TWaylandOutput*>(data);
    output->GeometryX = x;
    output->GeometryY = y;
    output->Transform = transform;
  }
  static void Mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                   std::int32_t height, std::int32_t) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    auto* output = static_cast<TWaylandOutput*>(data);
    output->ModeWidth = width;
    output->ModeHeight = height;
  }
  static void OutputDone(void*, wl_output*) {}
  static void OutputScale(void* data, wl_output*, std::int32_t factor) {
    static_cast<TWaylandOutput*>(data)->Scale = factor;
  }
  static void OutputName(void* data, wl_output*, const char* name) {
    static_cast<TWaylandOutput*>(data)->Name = name;
  }
  static void OutputDescription(void*, wl_output*, const char*) {}
  static constexpr wl_output_listener Output{Geometry,    Mode,       OutputDone,
                                             OutputScale, OutputName, OutputDescription};

  static void LogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    auto* output = static_cast<TWaylandOutput*>(data);
    output->LogicalX = x;
    output->LogicalY = y;
    output->HasLogicalPosition = true;
  }
  static void LogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    auto* output = static_cast<TWaylandOutput*>(data);
    output->LogicalWidth = width;
    output->LogicalHeight = height;
    output->HasLogicalSize = true;
  }
  static void XdgDone(void*, zxdg_output_v1*) {}
  static void XdgName(void* data, zxdg_output_v1*, const char* name) {
    auto* output = static_cast<TWaylandOutput*>(data);
    // The name from wl_output wins in either order: OutputName overwrites, while this one fills a
    // gap.
    if (output->Name.empty()) output->Name = name;
  }
  static void XdgDescription(void*, zxdg_output_v1*, const char*) {}
  static constexpr zxdg_output_v1_listener XdgOutput{LogicalPosition, LogicalSize, XdgDone, XdgName,
                                                     XdgDescription};
};

namespace {

// Follows libwayland's own choice of a display, for the messages. The result is never empty, which
// the constructor's FName.front() relies on.
std::string DisplayShownName(const std::string& name) {
  if (!name.empty()) return name;
  const char* environment = std::getenv("WAYLAND_DISPLAY");
  return environment != nullptr && *environment != '\0' ? environment : "wayland-0";
}

// Binds at the lower of the two versions: asking for more than is offered is a protocol error, and
// more than `wanted` could bring events the listeners have no entry for. Offered 7 and wanted 5
// gives 5; offered 3 gives 3.
template <typename T>
T* BindGlobal(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
              std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

}  // namespace

TWaylandConnection::TWaylandConnection(const std::string& displayName)
    : FName(DisplayShownName(displayName)) {
  // libwayland would say this on standard error in words of its own.
  const char* socket = std::getenv("WAYLAND_SOCKET");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A socket handed over in WAYLAND_SOCKET is already connected, so no folder is needed to find
  // it; nor is one for an absolute path.
  const bool handedOver = displayName.empty() && socket != nullptr && *socket != '\0';
  if (!handedOver && FName.front() != '/' && (runtime == nullptr || *runtime == '\0'))
    throw TWaylandError("cannot connect to Wayland display \"" + FName +
                        "\": XDG_RUNTIME_DIR is not set");
  FDisplay = wl_display_connect(displayName.empty() ? nullptr : displayName.c_str());
  if (FDisplay == nullptr) {
    const char* environment = std::getenv("WAYLAND_DISPLAY");
    throw TWaylandError("cannot connect to Wayland display \"" + FName + "\"" +
                        (displayName.empty() && (environment == nullptr || *environment == '\0')
                             ? " (WAYLAND_DISPLAY is not set)"
                             : ""));
  }
  FRegistry = wl_display_get_registry(FDisplay);
  wl_registry_add_listener(FRegistry, &TListeners::Registry, this);
  // The first trip announces the globals, the second what the bound ones say
  // about themselves: the seat's capabilities and the outputs' places.
  try {
    Roundtrip("asking for the compositor's globals");
    Roundtrip("asking for the outputs");
  } catch (...) {
    // The destructor does not run for an object whose constructor throws.
    Close();
    throw;
  }
}

TWaylandConnection::~TWaylandConnection() { Close(); }

// Destroys the objects made from the connection before disconnecting, and clears the pointers, so
// that a second call returns at once.
void TWaylandConnection::Close() {
  if (FDisplay == nullptr) return;
  for (const auto& output : FOutputs) {
    if (output->XdgOutput != nullptr) zxdg_output_v1_destroy(output->XdgOutput);
    wl_output_destroy(output->Output);
  }
  if (FFakeInput != nullptr) org_kde_kwin_fake_input_destroy(FFakeInput);
  if (FKdeIdle != nullptr) org_kde_kwin_idle_destroy(FKdeIdle);
  if (FIdleNotifier != nullptr) ext_idle_notifier_v1_destroy(FIdleNotifier);
  if (FVirtualPointer != nullptr) zwlr_virtual_pointer_manager_v1_destroy(FVirtualPointer);
  if (FScreencopy != nullptr) zwlr_screencopy_manager_v1_destroy(FScreencopy);
  if (FXdgOutputManager != nullptr) zxdg_output_manager_v1_destroy(FXdgOutputManager);
  if (FSeat != nullptr) wl_seat_destroy(FSeat);
  if (FShm != nullptr) wl_shm_destroy(FShm);
  wl_registry_destroy(FRegistry);
  wl_display_disconnect(FDisplay);
  FOutputs.clear();
  FFakeInput = nullptr;
  FKdeIdle = nullptr;
  FIdleNotifier = nullptr;
  FVirtualPointer = nullptr;
  FScreencopy = nullptr;
  FXdgOutputManager = nullptr;
  FSeat = nullptr;
  FShm = nullptr;
  FRegistry = nullptr;
  FDisplay = nullptr;
}

// Runs for each announced global. Every wl_output gets an entry of its own; of the other kinds the
// first one is kept and later ones are ignored. Interfaces not named here are passed over.
void TWaylandConnection::Bind(std::uint32_t name, const char* interfaceName,
                              std::uint32_t version) {
  const std::string interface = interfaceName;
  if (interface == wl_shm_interface.name && FShm == nullptr) {
    FShm = BindGlobal<wl_shm>(FRegistry, name, wl_shm_interface, version, 1);
  } else if (interface == wl_seat_interface.name && FSeat == nullptr) {
    FSeat = BindGlobal<wl_seat>(FRegistry, name, wl_seat_interface, version, 5);
    wl_seat_add_listener(FSeat, &TListeners::Seat, this);
  } else if (interface == wl_output_interface.name) {
    // On the heap, because the listeners keep the raw address, which must not move when FOutputs
    // grows.
    auto output = std::make_unique<TWaylandOutput>();
    output->GlobalName = name;
    output->OutputVersion = std::min(version, 4u);
    output->Output = BindGlobal<wl_output>(FRegistry, name, wl_output_interface, version, 4);
    wl_output_add_listener(output->Output, &TListeners::Output, output.get());
    // The output manager may be announced before or after an output, so its branch makes this call
    // too; WatchXdgOutput does nothing without a manager or for an output already paired.
    WatchXdgOutput(*output);
    FOutputs.push_back(std::move(output));
  } else if (interface == zxdg_output_manager_v1_interface.name && FXdgOutputManager == nullptr) {
    FXdgOutputManager = BindGlobal<zxdg_output_manager_v1>(
        FRegistry, name, zxdg_output_manager_v1_interface, version, 3);
    for (const auto& output : FOutputs) WatchXdgOutput(*output);
  } else if (interface == zwlr_screencopy_manager_v1_interface.name && FScreencopy == nullptr) {
    FScreencopyVersion = std::min(version, 3u);
    FScreencopy = BindGlobal<zwlr_screencopy_manager_v1>(
        FRegistry, name, zwlr_screencopy_manager_v1_interface, version, 3);
  } else if (interface == zwlr_virtual_pointer_manager_v1_interface.name &&
             FVirtualPointer == nullptr) {
    FVirtualPointer = BindGlobal<zwlr_virtual_pointer_manager_v1>(
        FRegistry, name, zwlr_virtual_pointer_manager_v1_interface, version, 2);
  } else if (interface == ext_idle_notifier_v1_interface.name && FIdleNotifier == nullptr) {
    FIdleNotifier = BindGlobal<ext_idle_notifier_v1>(FRegistry, name,
                                                     ext_idle_notifier_v1_interface, version, 1);
  } else if (interface == org_kde_kwin_idle_interface.name && FKdeIdle == nullptr) {
    FKdeIdle =
        BindGlobal<org_kde_kwin_idle>(FRegistry, name, org_kde_kwin_idle_interface, version, 1);
  } else if (interface == org_kde_kwin_fake_input_interface.name && FFakeInputName == 0) {
    // Just noted here; BindFakeInput binds it on first use. Zero stands for none offered.
    FFakeInputName = name;
    FFakeInputVersion = std::min(version, 4u);
  }
}

org_kde_kwin_fake_input* TWaylandConnection::BindFakeInput() {
  if (FFakeInput == nullptr && FFakeInputName != 0)
    FFakeInput = BindGlobal<org_kde_kwin_fake_input>(
        FRegistry, FFakeInputName, org_kde_kwin_fake_input_interface, FFakeInputVersion, 4);
  return FFakeInput;
}

void TWaylandConnection::WatchXdgOutput(TWaylandOutput& output) {
  if (FXdgOutputManager == nullptr || output.XdgOutput != nullptr) return;
  output.XdgOutput = zxdg_output_manager_v1_get_xdg_output(FXdgOutputManager, output.Output);
  zxdg_output_v1_add_listener(output.XdgOutput, &TListeners::XdgOutput, &output);
}

// Drops a removed output or fake input; other bound globals keep their objects. Pointers to the
// erased TWaylandOutput dangle from here on, so code that keeps one across a dispatch has to ask
// HasOutput before using it.
void TWaylandConnection::Forget(std::uint32_t name) {
  // A fake input already bound stays usable; it is only offered no more.
  if (name == FFakeInputName) FFakeInputName = 0;
  const auto gone = std::find_if(FOutputs.begin(), FOutputs.end(),
                                 [name](const auto& output) { return output->GlobalName == name; });
  if (gone == FOutputs.end()) return;
  TWaylandOutput& output = **gone;
  if (output.XdgOutput != nullptr) zxdg_output_v1_destroy(output.XdgOutput);
  // The release request tells the compositor that the output is no longer used; older versions
  // lack it, so the object is dropped on this side alone.
  if (output.OutputVersion >= WL_OUTPUT_RELEASE_SINCE_VERSION)
    wl_output_release(output.Output);
  else
    wl_output_destroy(output.Output);
  FOutputs.erase(gone);
}

// Compares addresses without reading through `output`, so it may be asked about one that is gone.
bool TWaylandConnection::HasOutput(const TWaylandOutput* output) const {
  return std::any_of(FOutputs.begin(), FOutputs.end(),
                     [output](const auto& candidate) { return candidate.get() == output; });
}

// Returns the smallest rectangle around the outputs with a known size. Empty ones are skipped, as
// a zero rectangle would stretch the result to the origin. {0, 0, 1920, 1080} and {1920, -200,
// 4480, 1240} give {0, -200, 4480, 1240}.
TRect TWaylandConnection::LayoutExtent() const {
  bool any = false;
  TRect extent;
  for (const auto& output : FOutputs) {
    const TRect logical = output->Logical();
    if (logical.Left >= logical.Right || logical.Top >= logical.Bottom) continue;
    if (!any) {
      extent = logical;
      any = true;
      continue;
    }
    extent = {std::min(extent.Left, logical.Left), std::min(extent.Top, logical.Top),
              std::max(extent.Right, logical.Right), std::max(extent.Bottom, logical.Bottom)};
  }
  return extent;
}

// Blocks without a time limit until the compositor has answered everything sent so far, running
// callbacks on the way.
void TWaylandConnection::Roundtrip(const char* what) {
  if (wl_display_roundtrip(FDisplay) < 0) Fail(what);
}

void TWaylandConnection::DispatchWaiting(const char* what) {
  DispatchUntil([] { return false; }, 0, what);
}

// Handles events until `done` holds or the time is up, and returns which. `done` is tested after
// queued events and before any wait, so a condition already met returns true even with a timeout
// of 0.
bool TWaylandConnection::DispatchUntil(const std::function<bool()>& done, int timeoutMs,
                                       const char* what) {
  using TSteadyClock = std::chrono::steady_clock;
  const TSteadyClock::time_point deadline =
      TSteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (wl_display_dispatch_pending(FDisplay) < 0) Fail(what);
    if (done()) return true;
    // Fails while events are queued, which are then dispatched first. Once it succeeds, the read
    // has to be done or cancelled, or other readers of the display would wait for ever.
    if (wl_display_prepare_read(FDisplay) != 0) continue;
    // Requests have to leave before the wait, or their answers would never come. EAGAIN means a
    // full socket buffer and is no lost connection.
    if (wl_display_flush(FDisplay) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(FDisplay);
      Fail(what);
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TSteadyClock::now())
            .count();
    pollfd readable{wl_display_get_fd(FDisplay), POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(std::max<long long>(left, 0)));
    if (ready <= 0) {
      wl_display_cancel_read(FDisplay);
      if (ready < 0 && errno != EINTR)
        throw TWaylandError(std::string("cannot wait for Wayland display \"") + FName +
                            "\" during " + what + ": " + std::strerror(errno));
      // `left` was measured before the wait, so a wait that used up its time loops again, and
      // `done` gets another test before false is returned.
      if (ready == 0 && left <= 0) return false;
      continue;
    }
    if (wl_display_read_events(FDisplay) < 0) Fail(what);
    // Past the deadline the events just read are handled once and the result is final, so a
    // compositor that keeps sending cannot hold the loop.
    if (left <= 0) {
      if (wl_display_dispatch_pending(FDisplay) < 0) Fail(what);
      return done();
    }
  }
}

// `purpose` continues "needs to" and `offeredBy` is a plural subject for "offer it".
void TWaylandConnection::ThrowMissing(const char* interface, const char* protocol,
                                      const char* purpose, const char* offeredBy) const {
  throw TWaylandError(std::string("the Wayland compositor on \"") + FName + "\" offers no " +
                      interface + " (" + protocol + "), which tileplayer needs to " + purpose +
                      "; " + offeredBy + " offer it");
}

// EPROTO means that the compositor reported a misuse of the protocol, and libwayland then knows
// the code and the interface concerned. Other errors are reported by their system text, or without
// one when the error is 0.
void TWaylandConnection::Fail(const char* what) const {
  const int error = wl_display_get_error(FDisplay);
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(FDisplay, &interface, &id);
    throw TWaylandError(std::string("the Wayland compositor on \"") + FName +
                        "\" ended the connection during " + what + ": protocol error " +
                        std::to_string(code) + " on " +
                        (interface != nullptr ? interface->name : "an unknown object"));
  }
  throw TWaylandError(std::string("lost the connection to Wayland display \"") + FName +
                      "\" during " + what +
                      (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
}

}  // namespace tileplayer
