// A connection to a Wayland compositor: the globals the Wayland backends use and
// the layout of the outputs, kept up to date by the events each wait dispatches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board_types.h"

struct wl_display;
struct wl_registry;
struct wl_output;
struct wl_seat;
struct wl_shm;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwlr_screencopy_manager_v1;
struct zwlr_virtual_pointer_manager_v1;
struct ext_idle_notifier_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_fake_input;

namespace tileplayer {

// One output as the compositor describes it.
struct TWaylandOutput {
  std::uint32_t GlobalName = 0;
  wl_output* Output = nullptr;
  std::uint32_t OutputVersion = 0;
  zxdg_output_v1* XdgOutput = nullptr;
  std::string Name;
  // From xdg-output: where the output lies in the layout, in layout pixels.
  bool HasLogicalPosition = false;
  bool HasLogicalSize = false;
  std::int32_t LogicalX = 0;
  std::int32_t LogicalY = 0;
  std::int32_t LogicalWidth = 0;
  std::int32_t LogicalHeight = 0;
  // From wl_output: its own pixels, before rotation and scaling.
  std::int32_t GeometryX = 0;
  std::int32_t GeometryY = 0;
  std::int32_t ModeWidth = 0;
  std::int32_t ModeHeight = 0;
  std::int32_t Scale = 1;
  std::int32_t Transform = 0;

  // Returns where the output lies in the layout: the xdg-output rectangle where
  // the compositor sent one, else one worked out from the mode, scale and
  // transform. Empty while the compositor has not described the output yet.
  TRect Logical() const;
  // Returns a name for messages: the compositor's, or a number.
  std::string Label() const;
};

// An open connection, closed on destruction. Every failure of the connection,
// a protocol error included, is thrown as TWaylandError.
class TWaylandConnection {
 public:
  // Connects to `displayName`, or $WAYLAND_DISPLAY when empty, and learns the
  // compositor's globals and outputs. Throws TWaylandError naming the display
  // when it cannot be reached.
  explicit TWaylandConnection(const std::string& displayName = std::string());
  ~TWaylandConnection();
  TWaylandConnection(const TWaylandConnection&) = delete;
  TWaylandConnection& operator=(const TWaylandConnection&) = delete;

  // Returns the libwayland handle, valid for the life of this object.
  wl_display* Display() const { return FDisplay; }
  // Returns the display's name as connected to, e.g. "wayland-1".
  const std::string& Name() const { return FName; }

  // The compositor's globals, or nullptr where it offers none.
  wl_shm* Shm() const { return FShm; }
  wl_seat* Seat() const { return FSeat; }
  zwlr_screencopy_manager_v1* ScreencopyManager() const { return FScreencopy; }
  std::uint32_t ScreencopyVersion() const { return FScreencopyVersion; }
  zwlr_virtual_pointer_manager_v1* VirtualPointerManager() const { return FVirtualPointer; }
  ext_idle_notifier_v1* IdleNotifier() const { return FIdleNotifier; }
  org_kde_kwin_idle* KdeIdle() const { return FKdeIdle; }
  // Returns whether the compositor offers fake input, which KWin offers only
  // to a program that an installed desktop entry authorises.
  bool OffersFakeInput() const { return FFakeInputName != 0; }
  // Binds fake input at most once, at version 4 at most, and returns it; nullptr
  // when it is not offered, for binding it then would end the connection. Bound
  // only when asked for: KWin makes an input device of each binding.
  org_kde_kwin_fake_input* BindFakeInput();
  std::uint32_t FakeInputVersion() const { return FFakeInputVersion; }

  // Returns the wl_seat capabilities the compositor last announced.
  std::uint32_t SeatCapabilities() const { return FSeatCapabilities; }
  // Returns the outputs as the events dispatched so far describe them.
  const std::vector<std::unique_ptr<TWaylandOutput>>& Outputs() const { return FOutputs; }
  // Returns whether `output` is still among Outputs().
  bool HasOutput(const TWaylandOutput* output) const;
  // Returns the smallest rectangle holding every described output; empty at
  // (0, 0) when there is none.
  TRect LayoutExtent() const;

  // Sends every request and waits until the compositor has handled them,
  // dispatching the events it sent meanwhile. `what` names the step for errors.
  void Roundtrip(const char* what);
  // Reads and dispatches the events that have already arrived, without waiting.
  void DispatchWaiting(const char* what);
  // Dispatches events until `done` returns true or `timeoutMs` milliseconds have
  // passed, and returns whether it did.
  bool DispatchUntil(const std::function<bool()>& done, int timeoutMs, const char* what);

  // Brackets the input this connection synthesises, so that the events the
  // compositor reports about it can be told from the user's.
  void BeginOwnInput() { ++FOwnInputDepth; }
  void EndOwnInput() { --FOwnInputDepth; }
  // Returns whether events dispatched now answer this connection's own input.
  bool OwnInputUnderway() const { return FOwnInputDepth > 0; }

  // Throws TWaylandError for a compositor that lacks `interface`, which the
  // backend needs to `purpose` ("read the screen"), naming `protocol` (its
  // protocol's name) and `offeredBy`, the compositors known to offer it.
  [[noreturn]] void ThrowMissing(const char* interface, const char* protocol, const char* purpose,
                                 const char* offeredBy) const;
  // Throws TWaylandError for the connection's failure during `what`.
  [[noreturn]] void Fail(const char* what) const;

 private:
  struct TListeners;
  // Releases everything and disconnects; safe to call twice.
  void Close();
  void Bind(std::uint32_t name, const char* interface, std::uint32_t version);
  void Forget(std::uint32_t name);
  void WatchXdgOutput(TWaylandOutput& output);

  std::string FName;
  wl_display* FDisplay = nullptr;
  wl_registry* FRegistry = nullptr;
  wl_shm* FShm = nullptr;
  wl_seat* FSeat = nullptr;
  std::uint32_t FSeatCapabilities = 0;
  zxdg_output_manager_v1* FXdgOutputManager = nullptr;
  zwlr_screencopy_manager_v1* FScreencopy = nullptr;
  std::uint32_t FScreencopyVersion = 0;
  zwlr_virtual_pointer_manager_v1* FVirtualPointer = nullptr;
  ext_idle_notifier_v1* FIdleNotifier = nullptr;
  org_kde_kwin_idle* FKdeIdle = nullptr;
  std::uint32_t FFakeInputName = 0;
  std::uint32_t FFakeInputVersion = 0;
  org_kde_kwin_fake_input* FFakeInput = nullptr;
  std::vector<std::unique_ptr<TWaylandOutput>> FOutputs;
  int FOwnInputDepth = 0;
};

// Marks the connection's own input for the life of the object.
class TOwnInputScope {
 public:
  explicit TOwnInputScope(TWaylandConnection& connection) : FConnection(connection) {
    FConnection.BeginOwnInput();
  }
  ~TOwnInputScope() { FConnection.EndOwnInput(); }
  TOwnInputScope(const TOwnInputScope&) = delete;
  TOwnInputScope& operator=(const TOwnInputScope&) = delete;

 private:
  TWaylandConnection& FConnection;
};

}  // namespace tileplayer
