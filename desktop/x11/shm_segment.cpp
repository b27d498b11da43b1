#include "shm_segment.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace tileplayer {

std::unique_ptr<TShmSegment> TShmSegment::TryCreate(const TXDisplay& connection,
                                                    std::size_t bytes) {
  std::unique_ptr<TShmSegment> segment(new TShmSegment(connection, bytes));
  XShmSegmentInfo& info = segment->FInfo;
  info.shmid = -1;
  info.shmaddr = nullptr;
  // Only this user: the pixels of the screen are nobody else's business. A
  // system out of segments gets the copy through the connection instead.
  info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (info.shmid < 0) return nullptr;
  void* address = shmat(info.shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(info.shmid, IPC_RMID, nullptr);
    return nullptr;
  }
  info.shmaddr = static_cast<char*>(address);
  info.readOnly = False;

  // A server on another machine refuses the attachment with an X error; the
  // round trip makes sure it has answered before the segment is marked.
  const Status sent = XShmAttach(connection.Handle(), &info);
  XSync(connection.Handle(), False);
  shmctl(info.shmid, IPC_RMID, nullptr);
  const bool refused = connection.TakeError("XShmAttach") || sent == 0;
  if (refused) return nullptr;  // the destructor detaches this side
  segment->FServerAttached = true;
  return segment;
}

TShmSegment::~TShmSegment() {
  // A server that has gone holds nothing to detach; the segment is already
  // marked for removal, so shmdt below frees it.
  if (FServerAttached && !FDisplay.Lost()) {
    XShmDetach(FDisplay.Handle(), &FInfo);
    // The server must let go before the memory goes; errors here, or a
    // connection lost meanwhile, can no longer matter to anyone.
    XSync(FDisplay.Handle(), False);
    try {
      FDisplay.TakeError("XShmDetach");
    } catch (const std::exception&) {
    }
  }
  if (FInfo.shmaddr != nullptr) shmdt(FInfo.shmaddr);
}

}  // namespace tileplayer
