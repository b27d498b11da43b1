#include "get_image_grabber.h"

#include <X11/Xutil.h>

namespace tileplayer {

void TXImageDeleter::operator()(XImage* Image) const {
  if (Image != nullptr) XDestroyImage(Image);
}

const XImage* TGetImageGrabber::Grab(int X, int Y, int Width, int Height) {
  // The last image is freed only once the new one is allocated: freed first,
  // its memory would go back to the system and every capture would fault
  // fresh pages in again, which costs more than the copy itself.
  FImage.reset(XGetImage(FDisplay.Handle(), FDisplay.Root(), X, Y, static_cast<unsigned>(Width),
                         static_cast<unsigned>(Height), AllPlanes, ZPixmap));
  const bool refused = FDisplay.TakeError("XGetImage");
  if (refused || FImage == nullptr) {
    FImage.reset();
    return nullptr;
  }
  return FImage.get();
}

}  // namespace tileplayer
