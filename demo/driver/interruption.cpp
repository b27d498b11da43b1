#include "interruption.h"

#include <signal.h>

#include <cstring>

#include "driver_error.h"

namespace tiledemo {

namespace {

volatile sig_atomic_t InterruptSeen = 0;

void NoteInterrupt(int) { InterruptSeen = 1; }

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in poll() must return at once to notice the flag.
  action.sa_flags = 0;
  if (sigaction(SIGINT, &action, nullptr) != 0 || sigaction(SIGTERM, &action, nullptr) != 0)
    throw TDriverError(std::string("cannot handle SIGINT and SIGTERM: ") + std::strerror(errno));
}

bool Interrupted() { return InterruptSeen != 0; }

void ThrowIfInterrupted() {
  if (Interrupted()) throw TDriverError("interrupted");
}

}  // namespace tiledemo
