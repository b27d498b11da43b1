// Device pixels everywhere: the process's DPI awareness.
#pragma once

namespace tileplayer::win32 {

// Makes the process per-monitor DPI aware, so that captures, clicks and window
// places are all in device pixels. Returns whether Windows took it; it may
// not (Wine answers ERROR_INVALID_PARAMETER, and a process whose awareness is
// set already keeps it), and the program goes on either way.
bool MakeProcessPerMonitorDpiAware();

}  // namespace tileplayer::win32
