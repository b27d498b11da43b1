/*
 * Adds a mode of the asked size to the server's first RandR output, switches that output's CRTC to
 * it and then shrinks the screen; destroying the object undoes these steps. Both halves work
 * through one state object, which holds the connection and the sizes and mode found before the
 * first change. X errors arrive late, so TryShrink sends its changes in a batch, syncs, and only
 * then asks whether one failed.
 */
#include "screen_resize.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <string>

#include "x_display.h"

namespace tileplayer::testing {

// Filled in step by step by TryShrink and read by the destructor. A NewMode of 0 means there is no
// mode to take away.
struct TScreenShrink::TState {
  TXDisplay Display{""};
  RROutput Output = 0;
  RRCrtc Crtc = 0;
  RRMode OldMode = 0;
  RRMode NewMode = 0;
  int OldWidth = 0;
  int OldHeight = 0;
  int OldWidthMm = 0;
  int OldHeightMm = 0;
};

TScreenShrink::TScreenShrink(std::unique_ptr<TState> state) : FState(std::move(state)) {}

std::unique_ptr<TScreenShrink> TScreenShrink::TryShrink(int width, int height) {
  auto state = std::make_unique<TState>();
  Display* display = state->Display.Handle();
  const Window root = state->Display.Root();
  const int screen = state->Display.ScreenNumber();
  state->OldWidth = DisplayWidth(display, screen);
  state->OldHeight = DisplayHeight(display, screen);
  state->OldWidthMm = DisplayWidthMM(display, screen);
  state->OldHeightMm = DisplayHeightMM(display, screen);

  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  // Up to the creation of the mode nothing on the server has changed, so the early returns need
  // only free the resources.
  if (resources == nullptr || resources->noutput < 1) {
    if (resources != nullptr) XRRFreeScreenResources(resources);
    state->Display.TakeError("XRRGetScreenResourcesCurrent");
    return nullptr;
  }
  state->Output = resources->outputs[0];
  XRROutputInfo* output = XRRGetOutputInfo(display, resources, state->Output);
  // An output that is switched off has no CRTC; 0 then leads to the nullptr return below.
  state->Crtc = output != nullptr ? output->crtc : 0;
  if (output != nullptr) XRRFreeOutputInfo(output);
  XRRCrtcInfo* crtc = state->Crtc != 0 ? XRRGetCrtcInfo(display, resources, state->Crtc) : nullptr;
  if (crtc == nullptr) {
    XRRFreeScreenResources(resources);
    state->Display.TakeError("XRRGetCrtcInfo");
    return nullptr;
  }
  state->OldMode = crtc->mode;
  XRRFreeCrtcInfo(crtc);

  std::string name = "tileplayer-test-" + std::to_string(width) + "x" + std::to_string(height);
  XRRModeInfo mode{};
  mode.width = static_cast<unsigned>(width);
  mode.height = static_cast<unsigned>(height);
  mode.dotClock = 40000000;
  // At 800 x 600 the totals are 1056 x 628, so the 40 MHz dot clock gives about 60 frames a
  // second.
  mode.hSyncStart = mode.width + 40;
  mode.hSyncEnd = mode.width + 168;
  mode.hTotal = mode.width + 256;
  mode.vSyncStart = mode.height + 1;
  mode.vSyncEnd = mode.height + 5;
  mode.vTotal = mode.height + 28;
  mode.name = name.data();
  mode.nameLength = static_cast<unsigned>(name.size());
  state->NewMode = XRRCreateMode(display, root, &mode);
  XRRAddOutputMode(display, state->Output, state->NewMode);
  // The mode shrinks what is shown first; only then may the screen shrink.
  XRRSetCrtcConfig(display, resources, state->Crtc, CurrentTime, 0, 0, state->NewMode, RR_Rotate_0,
                   &state->Output, 1);
  // The millimetres shrink in proportion, which keeps the dots per inch: 338 mm at 1280 pixels
  // becomes 338 * 800 / 1280 = 211 mm at 800.
  XRRSetScreenSize(display, root, width, height, state->OldWidthMm * width / state->OldWidth,
                   state->OldHeightMm * height / state->OldHeight);
  XRRFreeScreenResources(resources);
  XSync(display, False);
  // Built before the error check, so that a half-done change is undone too.
  auto shrink = std::unique_ptr<TScreenShrink>(new TScreenShrink(std::move(state)));
  if (shrink->FState->Display.TakeError("RandR")) return nullptr;  // the destructor undoes it
  return shrink;
}

TScreenShrink::~TScreenShrink() {
  Display* display = FState->Display.Handle();
  const Window root = FState->Display.Root();
  // Growing goes the other way round: the screen first, then the mode.
  XRRSetScreenSize(display, root, FState->OldWidth, FState->OldHeight, FState->OldWidthMm,
                   FState->OldHeightMm);
  if (XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root)) {
    XRRSetCrtcConfig(display, resources, FState->Crtc, CurrentTime, 0, 0, FState->OldMode,
                     RR_Rotate_0, &FState->Output, 1);
    XRRFreeScreenResources(resources);
  }
  // The server refuses to delete a mode that is in use, so this has to follow the switch back to
  // OldMode, and the output must let go of the mode before it is destroyed.
  if (FState->NewMode != 0) {
    XRRDeleteOutputMode(display, FState->Output, FState->NewMode);
    XRRDestroyMode(display, FState->NewMode);
  }
  XSync(display, False);
  // An exception leaving a destructor would end the program.
  try {
    FState->Display.TakeError("RandR");
  } catch (const std::exception&) {
  }
}

}  // namespace tileplayer::testing
