#include "get_image_grabber.h"

#include <X11/Xutil.h>

namespace tileplayer {

void TXImageDeleter::operator()(XImage* image) const {
  if (image != nullptr) XDestroyImage(image);
}

const XImage* TGetImageGrabber::Grab(int x, int y, int width, int height) {
  // The last image is freed only once the new one is allocated: freed first,
  // its memory would go back to the system and every capture would fault
  // fresh pages in again, which costs more than the copy itself.
  FImage.reset(XGetImage(FDisplay.Handle(), FDisplay.Root(), x, y, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), AllPlanes, ZPixmap));
  const bool refused = FDisplay.TakeError("XGetImage");
  if (refused || FImage == nullptr) {
    FImage.reset();
    return nullptr;
  }
  return FImage.get();
}

}  // namespace tileplayer
