#include "shm_grabber.h"

#include <X11/extensions/XShm.h>

#include <cstddef>

#include "desktop_error.h"

namespace tileplayer {

TShmGrabber::TShmGrabber(const TXDisplay& Connection)
    : FDisplay(Connection),
      FVisual(DefaultVisual(Connection.Handle(), Connection.ScreenNumber())),
      FDepth(static_cast<unsigned>(DefaultDepth(Connection.Handle(), Connection.ScreenNumber()))) {}

TShmGrabber::~TShmGrabber() {
  // The image header points into the segment; it goes first, without freeing
  // memory it does not own.
  if (FImage != nullptr) FImage->data = nullptr;
  FImage.reset();
  FSegment.reset();
}

std::unique_ptr<TShmGrabber> TShmGrabber::TryCreate(const TXDisplay& Connection, int Width,
                                                    int Height) {
  if (!XShmQueryExtension(Connection.Handle())) {
    Connection.ThrowIfFailed("XShmQueryExtension");
    return nullptr;
  }
  std::unique_ptr<TShmGrabber> grabber(new TShmGrabber(Connection));
  if (!grabber->Prepare(Width, Height)) return nullptr;
  return grabber;
}

bool TShmGrabber::Prepare(int Width, int Height) {
  if (FImage != nullptr && FImage->width == Width && FImage->height == Height) return true;
  if (FImage != nullptr) FImage->data = nullptr;
  FImage.reset();
  // Creating the header is local to Xlib: no request reaches the server.
  XShmSegmentInfo* info = FSegment != nullptr ? FSegment->Info() : nullptr;
  XShmSegmentInfo placeholder{};
  std::unique_ptr<XImage, TXImageDeleter> image(XShmCreateImage(
      FDisplay.Handle(), FVisual, FDepth, ZPixmap, nullptr, info != nullptr ? info : &placeholder,
      static_cast<unsigned>(Width), static_cast<unsigned>(Height)));
  if (image == nullptr) throw TDesktopError("cannot describe a shared memory image");
  const std::size_t bytes =
      static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(Height);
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

const XImage* TShmGrabber::Grab(int X, int Y, int Width, int Height) {
  if (!Prepare(Width, Height))
    throw TDesktopError("cannot share a larger memory segment with X display \"" + FDisplay.Name() +
                        "\"");
  const Status done =
      XShmGetImage(FDisplay.Handle(), FDisplay.Root(), FImage.get(), X, Y, AllPlanes);
  const bool refused = FDisplay.TakeError("XShmGetImage");
  if (refused || done == 0) return nullptr;
  return FImage.get();
}

}  // namespace tileplayer
