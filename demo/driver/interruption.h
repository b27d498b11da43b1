// Ctrl-C and SIGTERM end the demo through its normal clean-up, so neither
// program it started is left running on the display.
#pragma once

namespace tiledemo {

// Makes SIGINT and SIGTERM set a flag, and interrupt blocking calls, instead of
// ending the process at once.
void InstallInterruptHandlers();

// Returns whether SIGINT or SIGTERM has arrived.
bool Interrupted();

// Throws TDriverError when SIGINT or SIGTERM has arrived.
void ThrowIfInterrupted();

}  // namespace tiledemo
