/*
 * Acts as a native Wayland client on a connection of its own. The constructor binds the
 * compositor's globals; ShowLayer and ShowWindow then create a surface, wait for its configure
 * event, acknowledge it and attach a painted shared-memory buffer, and Repaint puts a new buffer
 * on a layer surface. Listeners run only while a method dispatches the connection: they write into
 * TState, TOutput or TSurface, and the waiting loops read the flags they set there. Pointer events
 * queue up in order of arrival until TakeEvents hands them over.
 */
#include "test_client.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace tileplayer::test {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("test client: " + what);
}

// A buffer of opaque pixels in memory shared with the compositor.
struct TBuffer {
  wl_buffer* Buffer = nullptr;
  void* Memory = nullptr;
  std::size_t Size = 0;

  TBuffer(wl_shm* shm, int width, int height) {
    // Four bytes a pixel, without padding between rows; the format ignores the top byte, so the
    // pattern's alpha has no effect.
    const int stride = width * 4;
    Size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const int file = memfd_create("tileplayer-test-client", MFD_CLOEXEC);
    if (file < 0 || ftruncate(file, static_cast<off_t>(Size)) < 0) Fail("no shared memory");
    Memory = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (Memory == MAP_FAILED) Fail("cannot map shared memory");
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<std::int32_t>(Size));
    Buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory in use on the compositor's side, and the mapping outlives
    // its descriptor, so neither handle is needed any longer.
    wl_shm_pool_destroy(pool);
    close(file);
  }
  // Sends a request, so a buffer has to go while the connection is still open.
  ~TBuffer() {
    wl_buffer_destroy(Buffer);
    munmap(Memory, Size);
  }
  std::uint32_t* Pixels() { return static_cast<std::uint32_t*>(Memory); }
};

}  // namespace

// The connection's objects together with what the listeners have learned. Listeners hold plain
// pointers to this state, to an output or to a surface, so none of these may move while the
// connection can still dispatch events.
struct TTestClient::TState {
  struct TOutput {
    wl_output* Output = nullptr;
    std::string Name;
  };
  // A surface with one of two roles: ShowLayer sets Layer, ShowWindow sets XdgSurface and
  // Toplevel, and the pointers of the other role stay null, which the destructor relies on. Area
  // and Scale are filled in for layer surfaces alone.
  struct TSurface {
    wl_surface* Surface = nullptr;
    zwlr_layer_surface_v1* Layer = nullptr;
    xdg_surface* XdgSurface = nullptr;
    xdg_toplevel* Toplevel = nullptr;
    // The buffer on show, kept because the compositor may read its memory until another one has
    // replaced it.
    std::unique_ptr<TBuffer> Buffer;
    std::uint32_t ConfigureSerial = 0;
    // Set by a configure event, together with the serial that the acknowledgement has to name.
    bool Configured = false;
    int Width = 0;
    int Height = 0;
    TRect Area;
    int Scale = 1;
  };

  wl_display* Display = nullptr;
  wl_registry* Registry = nullptr;
  wl_compositor* Compositor = nullptr;
  wl_shm* Shm = nullptr;
  wl_seat* Seat = nullptr;
  wl_pointer* Pointer = nullptr;
  zwlr_layer_shell_v1* LayerShell = nullptr;
  xdg_wm_base* WmBase = nullptr;
  std::vector<std::unique_ptr<TOutput>> Outputs;
  // A surface's number is its index here. Entries stay until the client is destroyed, so the
  // numbers remain valid, and the pointers keep each surface in place when the vector grows.
  std::vector<std::unique_ptr<TSurface>> Surfaces;
  std::vector<TPointerEvent> Events;
  bool FrameDone = false;

  // Gives -1 for a surface that is not in the list.
  int SurfaceIndex(wl_surface* surface) const {
    for (std::size_t i = 0; i < Surfaces.size(); ++i)
      if (Surfaces[i]->Surface == surface) return static_cast<int>(i);
    return -1;
  }
  // The surface of the last enter event, or -1 after a leave. Motion and button events do not name
  // their surface, so they are recorded with this one.
  int PointerSurface = -1;

  // Sends the requests still buffered, then blocks until events arrive and runs their listeners.
  // The loops that wait on a flag therefore need no flush of their own.
  void Dispatch() {
    if (wl_display_dispatch(Display) < 0) Fail("lost the connection");
  }
  // Commits the surface's pending state and returns once the compositor reports the frame. The
  // callback is requested before the commit because it belongs to the state which that commit
  // applies. All surfaces share FrameDone, so just one wait can run at a time.
  void WaitFrame(wl_surface* surface) {
    FrameDone = false;
    wl_callback* callback = wl_surface_frame(surface);
    // Static, as the library keeps the listener's address rather than a copy.
    static constexpr wl_callback_listener Listener{
        [](void* data, wl_callback* done, std::uint32_t) {
          static_cast<TState*>(data)->FrameDone = true;
          wl_callback_destroy(done);
        }};
    wl_callback_add_listener(callback, &Listener, this);
    wl_surface_commit(surface);
    while (!FrameDone) Dispatch();
  }

  // Runs once for each global the compositor announces and binds those the client uses. Versions
  // are capped on both sides: asking for more than is offered is a protocol error, and a newer
  // version could send events the listeners here do not handle. A seat offered at version 9 is
  // bound at 5, one offered at 3 stays at 3.
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    auto* state = static_cast<TState*>(data);
    const std::string kind = interface;
    if (kind == wl_compositor_interface.name) {
      state->Compositor = static_cast<wl_compositor*>(
          wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, 4u)));
    } else if (kind == wl_shm_interface.name) {
      state->Shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (kind == wl_seat_interface.name && state->Seat == nullptr) {
      state->Seat = static_cast<wl_seat*>(
          wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
      wl_seat_add_listener(state->Seat, &SeatListener, state);
    } else if (kind == zwlr_layer_shell_v1_interface.name) {
      state->LayerShell = static_cast<zwlr_layer_shell_v1*>(
          wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, std::min(version, 3u)));
    } else if (kind == xdg_wm_base_interface.name) {
      state->WmBase =
          static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
      xdg_wm_base_add_listener(state->WmBase, &WmBaseListener, state);
    } else if (kind == wl_output_interface.name && version >= 4) {
      auto output = std::make_unique<TOutput>();
      output->Output =
          static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 4));
      // The listener gets the address of the output itself, which stays the same when its owner
      // moves into the vector.
      wl_output_add_listener(output->Output, &OutputListener, output.get());
      state->Outputs.push_back(std::move(output));
    }
  }
  static constexpr wl_registry_listener RegistryListener{Global,
                                                         [](void*, wl_registry*, std::uint32_t) {}};

  // Only the name is kept. The other entries are empty functions instead of null, because the
  // library aborts on an event that has no handler.
  static constexpr wl_output_listener OutputListener{
      [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
         const char*, const char*, std::int32_t) {},
      [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
      [](void*, wl_output*) {},
      [](void*, wl_output*, std::int32_t) {},
      [](void* data, wl_output*, const char* name) { static_cast<TOutput*>(data)->Name = name; },
      [](void*, wl_output*, const char*) {}};

  // A compositor may take a client that leaves its pings unanswered for hung.
  static constexpr xdg_wm_base_listener WmBaseListener{
      [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }};

  // Arrives again whenever the seat's devices change, so the pointer is taken when one appears and
  // dropped when it goes. WaitForPointer waits on the null this leaves behind.
  static void Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    auto* state = static_cast<TState*>(data);
    const bool hasPointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (hasPointer && state->Pointer == nullptr) {
      state->Pointer = wl_seat_get_pointer(seat);
      wl_pointer_add_listener(state->Pointer, &PointerListener, state);
    } else if (!hasPointer && state->Pointer != nullptr) {
      wl_pointer_release(state->Pointer);
      state->Pointer = nullptr;
    }
  }
  static constexpr wl_seat_listener SeatListener{Capabilities, [](void*, wl_seat*, const char*) {}};

  static void Record(void* data, TPointerEvent event) {
    static_cast<TState*>(data)->Events.push_back(event);
  }
  // Entries are set by name, so those that a newer header adds stay null. They belong to seat
  // versions above the 5 that Global binds at most, and their events do not come.
  static wl_pointer_listener MakePointerListener() {
    wl_pointer_listener listener{};
    listener.enter = [](void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x,
                        wl_fixed_t y) {
      auto* state = static_cast<TState*>(data);
      state->PointerSurface = state->SurfaceIndex(surface);
      Record(data, {TPointerEvent::TKind::Enter, state->PointerSurface, wl_fixed_to_double(x),
                    wl_fixed_to_double(y), 0, false});
    };
    listener.leave = [](void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
      auto* state = static_cast<TState*>(data);
      // The surface comes from the event itself, and PointerSurface is cleared only after the
      // record is made.
      Record(data, {TPointerEvent::TKind::Leave, state->SurfaceIndex(surface), 0, 0, 0, false});
      state->PointerSurface = -1;
    };
    listener.motion = [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
      auto* state = static_cast<TState*>(data);
      Record(data, {TPointerEvent::TKind::Motion, state->PointerSurface, wl_fixed_to_double(x),
                    wl_fixed_to_double(y), 0, false});
    };
    // A button event brings no position, so 0, 0 is recorded; a reader has to take the place from
    // the enter or motion before it.
    listener.button = [](void* data, wl_pointer*, std::uint32_t, std::uint32_t,
                         std::uint32_t button, std::uint32_t pressed) {
      auto* state = static_cast<TState*>(data);
      Record(data, {TPointerEvent::TKind::Button, state->PointerSurface, 0, 0, button,
                    pressed == WL_POINTER_BUTTON_STATE_PRESSED});
    };
    listener.axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {};
    listener.frame = [](void*, wl_pointer*) {};
    listener.axis_source = [](void*, wl_pointer*, std::uint32_t) {};
    listener.axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {};
    listener.axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {};
    return listener;
  }
  static const wl_pointer_listener PointerListener;

  static constexpr zwlr_layer_surface_v1_listener LayerListener{
      [](void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t width,
         std::uint32_t height) {
        auto* surface = static_cast<TSurface*>(data);
        surface->ConfigureSerial = serial;
        surface->Width = static_cast<int>(width);
        surface->Height = static_cast<int>(height);
        surface->Configured = true;
      },
      [](void*, zwlr_layer_surface_v1*) {}};

  // Closes a configure sequence: the toplevel's event with the size comes before it, so Width and
  // Height are up to date once Configured is set.
  static constexpr xdg_surface_listener XdgSurfaceListener{
      [](void* data, xdg_surface*, std::uint32_t serial) {
        auto* surface = static_cast<TSurface*>(data);
        surface->ConfigureSerial = serial;
        surface->Configured = true;
      }};
  static constexpr xdg_toplevel_listener ToplevelListener{
      [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
        auto* surface = static_cast<TSurface*>(data);
        // Zero leaves the choice to the client, so the size known so far stays.
        if (width > 0) surface->Width = width;
        if (height > 0) surface->Height = height;
      },
      [](void*, xdg_toplevel*) {}, [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
      [](void*, xdg_toplevel*, wl_array*) {}};
};

const wl_pointer_listener TTestClient::TState::PointerListener =
    TTestClient::TState::MakePointerListener();

TTestClient::TTestClient() : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  s.Display = wl_display_connect(nullptr);
  if (s.Display == nullptr) Fail("cannot connect to $WAYLAND_DISPLAY");
  s.Registry = wl_display_get_registry(s.Display);
  wl_registry_add_listener(s.Registry, &TState::RegistryListener, &s);
  // Two trips are needed: the first brings the globals, which are bound as they arrive, and the
  // second brings what the bound objects then send, such as output names and the seat's
  // capabilities.
  Sync();
  Sync();
  if (s.Compositor == nullptr || s.Shm == nullptr || s.LayerShell == nullptr ||
      s.WmBase == nullptr || s.Seat == nullptr)
    Fail("the compositor lacks a protocol the test client needs");
}

TTestClient::~TTestClient() {
  TState& s = *FState;
  // Roles go before the surface they were given to, and a toplevel before its xdg_surface, as the
  // protocol demands.
  for (const auto& surface : s.Surfaces) {
    if (surface->Layer != nullptr) zwlr_layer_surface_v1_destroy(surface->Layer);
    if (surface->Toplevel != nullptr) xdg_toplevel_destroy(surface->Toplevel);
    if (surface->XdgSurface != nullptr) xdg_surface_destroy(surface->XdgSurface);
    wl_surface_destroy(surface->Surface);
  }
  // Destroys the buffers, which has to happen before the disconnect below.
  s.Surfaces.clear();
  if (s.Pointer != nullptr) wl_pointer_release(s.Pointer);
  for (const auto& output : s.Outputs) wl_output_release(output->Output);
  xdg_wm_base_destroy(s.WmBase);
  zwlr_layer_shell_v1_destroy(s.LayerShell);
  wl_seat_release(s.Seat);
  wl_shm_destroy(s.Shm);
  wl_compositor_destroy(s.Compositor);
  wl_registry_destroy(s.Registry);
  // The compositor is to have dropped the surfaces before the next test looks.
  wl_display_roundtrip(s.Display);
  wl_display_disconnect(s.Display);
}

// Follows the layer shell's handshake: a commit without a buffer announces the wished size and
// place, the compositor answers with a configure event, and only after its acknowledgement may a
// buffer be attached, which Repaint does. Throws when no output has the name.
int TTestClient::ShowLayer(const std::string& outputName, int outputLeft, int outputTop,
                           const TRect& area, int scale, const TPattern& pattern) {
  TState& s = *FState;
  const auto output =
      std::find_if(s.Outputs.begin(), s.Outputs.end(),
                   [&outputName](const auto& candidate) { return candidate->Name == outputName; });
  if (output == s.Outputs.end()) Fail("no output named " + outputName);
  auto surface = std::make_unique<TState::TSurface>();
  TState::TSurface& shown = *surface;
  s.Surfaces.push_back(std::move(surface));
  const int width = area.Right - area.Left;
  const int height = area.Bottom - area.Top;
  shown.Surface = wl_compositor_create_surface(s.Compositor);
  shown.Layer = zwlr_layer_shell_v1_get_layer_surface(
      s.LayerShell, shown.Surface, (*output)->Output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "test");
  zwlr_layer_surface_v1_add_listener(shown.Layer, &TState::LayerListener, &shown);
  zwlr_layer_surface_v1_set_size(shown.Layer, static_cast<std::uint32_t>(width),
                                 static_cast<std::uint32_t>(height));
  zwlr_layer_surface_v1_set_anchor(
      shown.Layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
  // Margins run top, right, bottom, left and count from the output's corner: on an output at
  // (1920, 0), an area starting at (1940, 50) gets a top margin of 50 and a left margin of 20.
  zwlr_layer_surface_v1_set_margin(shown.Layer, area.Top - outputTop, 0, 0, area.Left - outputLeft);
  // With -1 the surface disregards the space that panels reserve; otherwise they could push it
  // away from `area`.
  zwlr_layer_surface_v1_set_exclusive_zone(shown.Layer, -1);
  wl_surface_commit(shown.Surface);
  while (!shown.Configured) s.Dispatch();
  zwlr_layer_surface_v1_ack_configure(shown.Layer, shown.ConfigureSerial);

  // Repaint computes the buffer's size and the pattern's coordinates from these two, so they are
  // set before the call.
  shown.Area = area;
  shown.Scale = scale;
  wl_surface_set_buffer_scale(shown.Surface, scale);
  const int index = static_cast<int>(s.Surfaces.size()) - 1;
  Repaint(index, pattern);
  return index;
}

// Works from the stored area and scale, so the surface keeps its place and size. A number outside
// the list throws std::out_of_range.
void TTestClient::Repaint(int surface, const TPattern& pattern) {
  TState& s = *FState;
  TState::TSurface& shown = *s.Surfaces.at(static_cast<std::size_t>(surface));
  const int scale = shown.Scale;
  const int width = (shown.Area.Right - shown.Area.Left) * scale;
  const int height = (shown.Area.Bottom - shown.Area.Top) * scale;
  // A fresh buffer, as the compositor may still read the last one.
  auto buffer = std::make_unique<TBuffer>(s.Shm, width, height);
  std::uint32_t* pixels = buffer->Pixels();
  // The pattern is asked in layout pixels, each filling scale by scale buffer pixels: at scale 2
  // with Left at 100, columns 0 and 1 show x = 100, and columns 2 and 3 show x = 101.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[y * width + x] = pattern(shown.Area.Left + x / scale, shown.Area.Top + y / scale);
  wl_surface_attach(shown.Surface, buffer->Buffer, 0, 0);
  // Damage is given in buffer pixels here, so the scaled width and height cover the whole surface.
  wl_surface_damage_buffer(shown.Surface, 0, 0, width, height);
  // Attach and damage take effect with the commit inside this call. The old buffer is released
  // only after it returns.
  s.WaitFrame(shown.Surface);
  shown.Buffer = std::move(buffer);
}

int TTestClient::ShowWindow(const TPattern& pattern) {
  TState& s = *FState;
  auto surface = std::make_unique<TState::TSurface>();
  TState::TSurface& shown = *surface;
  s.Surfaces.push_back(std::move(surface));
  shown.Surface = wl_compositor_create_surface(s.Compositor);
  shown.XdgSurface = xdg_wm_base_get_xdg_surface(s.WmBase, shown.Surface);
  xdg_surface_add_listener(shown.XdgSurface, &TState::XdgSurfaceListener, &shown);
  shown.Toplevel = xdg_surface_get_toplevel(shown.XdgSurface);
  xdg_toplevel_add_listener(shown.Toplevel, &TState::ToplevelListener, &shown);
  xdg_toplevel_set_title(shown.Toplevel, "tileplayer test window");
  wl_surface_commit(shown.Surface);
  // A tiling compositor sizes the window only once it is shown: it is painted
  // anew at each size until the compositor asks for no other.
  while (!shown.Configured) s.Dispatch();
  while (shown.Configured) {
    // Cleared before the acknowledgement, so a configure event that arrives while this size is
    // being drawn sets it again and leads to another round.
    shown.Configured = false;
    xdg_surface_ack_configure(shown.XdgSurface, shown.ConfigureSerial);
    // The compositor has named no size, so the client has to choose one.
    if (shown.Width <= 0 || shown.Height <= 0) {
      shown.Width = 640;
      shown.Height = 480;
    }
    auto buffer = std::make_unique<TBuffer>(s.Shm, shown.Width, shown.Height);
    std::uint32_t* pixels = buffer->Pixels();
    for (int y = 0; y < shown.Height; ++y)
      for (int x = 0; x < shown.Width; ++x) pixels[y * shown.Width + x] = pattern(x, y);
    wl_surface_attach(shown.Surface, buffer->Buffer, 0, 0);
    wl_surface_damage_buffer(shown.Surface, 0, 0, shown.Width, shown.Height);
    s.WaitFrame(shown.Surface);
    shown.Buffer = std::move(buffer);
    // Brings in a new size that the compositor may have sent in answer to the frame just drawn;
    // without it the loop could end one size too early.
    Sync();
  }
  return static_cast<int>(s.Surfaces.size()) - 1;
}

// For a window whose size the compositor left open, this is the 640 by 480 that ShowWindow chose.
std::pair<int, int> TTestClient::WindowSize(int surface) const {
  const auto& shown = *FState->Surfaces.at(static_cast<std::size_t>(surface));
  return {shown.Width, shown.Height};
}

void TTestClient::WaitForPointer() {
  TState& s = *FState;
  // The pointer held may be one the seat has since taken away; the trip brings
  // in whatever the seat announced meanwhile.
  Sync();
  while (s.Pointer == nullptr) s.Dispatch();
  // Until the compositor has handled the request for it, a new pointer object
  // misses what the seat sends.
  Sync();
}

// Listeners run during the trip, so pointer events sent before the compositor's reply are in the
// queue when this returns.
void TTestClient::Sync() {
  if (wl_display_roundtrip(FState->Display) < 0) Fail("lost the connection");
}

std::vector<TPointerEvent> TTestClient::TakeEvents() {
  std::vector<TPointerEvent> events;
  // The swap leaves an empty queue behind, so an event is handed out once.
  events.swap(FState->Events);
  return events;
}

}  // namespace tileplayer::test
