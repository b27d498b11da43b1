#include "shm_grabber.h"

#include <X11/extensions/XShm.h>

#include <cstddef>

#include "desktop_error.h"

namespace tileplayer {

TShmGrabber::TShmGrabber(const TXDisplay& connection)
    : FDisplay(connection),
      FVisual(DefaultVisual(connection.Handle(), connection.ScreenNumber())),
      FDepth(static_cast<unsigned>(DefaultDepth(connection.Handle(), connection.ScreenNumber()))) {}

TShmGrabber::~TShmGrabber() {
  // The image header points into the segment; it goes first, without freeing
  // memory it does not own.
  if (FImage != nullptr) FImage->data = nullptr;
  FImage.reset();
  FSegment.reset();
}

std::unique_ptr<TShmGrabber> TShmGrabber::TryCreate(const TXDisplay& connection, int width,
                                                    int height) {
  if (!XShmQueryExtension(connection.Handle())) {
    connection.ThrowIfFailed("XShmQueryExtension");
    return nullptr;
  }
  std::unique_ptr<TShmGrabber> grabber(new TShmGrabber(connection));
  if (!grabber->Prepare(width, height)) return nullptr;
  return grabber;
}

bool TShmGrabber::Prepare(int width, int height) {
  if (FImage != nullptr && FImage->width == width && FImage->height == height) return true;
  if (FImage != nullptr) FImage->data = nullptr;
  FImage.reset();
  // Creating the header is local to Xlib: no request reaches the server.
  XShmSegmentInfo* info = FSegment != nullptr ? FSegment->Info() : nullptr;
  XShmSegmentInfo placeholder{};
  std::unique_ptr<XImage, TXImageDeleter> image(XShmCreateImage(
      FDisplay.Handle(), FVisual, FDepth, ZPixmap, nullptr, info != nullptr ? info : &placeholder,
      static_cast<unsigned>(width), static_cast<unsigned>(height)));
  if (image == nullptr) throw TDesktopError("cannot describe a shared memory image");
  const std::size_t bytes =
      static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
  if (FSegment == nullptr || FSegment->Size() < bytes) {
    // The old segment goes before the new one comes, so that at most one is
    // held on the server at a time.
    FSegment.reset();
    FSegment = TShmSegment::TryCreate(FDisplay, bytes);
    if (FSegment == nullptr) return false;
  }
  image->obdata = reinterpret_cast<char*>(FSegment->Info());
  image->data = FSegment->Info()->shmaddr;
  FImage = std::move(image);
  return true;
}

const XImage* TShmGrabber::Grab(int x, int y, int width, int height) {
  if (!Prepare(width, height))
    throw TDesktopError("cannot share a larger memory segment with X display \"" + FDisplay.Name() +
                        "\"");
  const Status done =
      XShmGetImage(FDisplay.Handle(), FDisplay.Root(), FImage.get(), x, y, AllPlanes);
  const bool refused = FDisplay.TakeError("XShmGetImage");
  if (refused || done == 0) return nullptr;
  return FImage.get();
}

}  // namespace tileplayer
