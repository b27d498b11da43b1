/*
 * Runs a small Wayland server on its own thread for tests to connect to. The constructor sets up
 * the display, socket and globals before that thread starts, and the thread then serves clients
 * until Stop joins it. The destructor calls Stop first, so the display is destroyed with no thread
 * still running on it.
 */
#include "bare_compositor.h"

#include <unistd.h>
#include <wayland-server.h>

#include <cstdlib>
#include <stdexcept>

namespace tileplayer::test {
namespace {

void BindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
  wl_resource* seat = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(seat, nullptr, nullptr, nullptr);
  wl_seat_send_capabilities(seat, 0);
}

void EnsureRuntimeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') return;
  static std::string made = [] {
    char pattern[] = "/tmp/tileplayer-runtime.XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a runtime directory");
    return std::string(pattern);
  }();
  // Overwrites, because the variable may be set but empty.
  setenv("XDG_RUNTIME_DIR", made.c_str(), 1);
}

}  // namespace

TBareCompositor::TBareCompositor() {
  EnsureRuntimeDirectory();
  FDisplay = wl_display_create();
  const char* socket = wl_display_add_socket_auto(FDisplay);
  if (socket == nullptr) {
    wl_display_destroy(FDisplay);
    throw std::runtime_error("the bare compositor cannot listen");
  }
  FSocket = socket;
  wl_display_init_shm(FDisplay);
  // Version 1: the client sends no request a bare seat would have to answer.
  FSeat = wl_global_create(FDisplay, &wl_seat_interface, 1, nullptr, BindSeat);
  FThread = std::thread([this] {
    wl_event_loop* loop = wl_display_get_event_loop(FDisplay);
    while (!FStop) {
      // Waits at most 20 ms for events, so a set FStop is soon noticed.
      wl_event_loop_dispatch(loop, 20);
      wl_display_flush_clients(FDisplay);
    }
  });
}

void TBareCompositor::Stop() {
  // False once the thread has been joined, so the destructor may follow an explicit Stop.
  if (FThread.joinable()) {
    FStop = true;
    FThread.join();
    wl_display_destroy_clients(FDisplay);
  }
}

TBareCompositor::~TBareCompositor() {
  Stop();
  wl_display_destroy(FDisplay);
}

}  // namespace tileplayer::test
