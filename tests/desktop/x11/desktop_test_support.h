// Small facts about this process and its surroundings that the desktop tests
// compare before and after.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tileplayer::testing {

// One System V shared memory segment, as /proc/sysvipc/shm lists it.
struct TShmSegmentEntry {
  unsigned Mode = 0;  // permission bits plus the kernel's flags (SHM_DEST...)
  int Attachments = 0;
};

// Returns the shared memory segments that this process created and that
// still exist.
std::vector<TShmSegmentEntry> SegmentsCreatedHere();

// Returns the number of file descriptors this process has open.
int OpenFileCount();

// Returns a display name that no X server on this machine answers to.
std::string UnusedDisplayName();

// An environment variable set (or removed, for nullopt) until destruction.
class TScopedEnvironment {
 public:
  TScopedEnvironment(const char* name, std::optional<std::string> value);
  ~TScopedEnvironment();
  TScopedEnvironment(const TScopedEnvironment&) = delete;
  TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

 private:
  std::string FName;
  std::optional<std::string> FOld;
};

}  // namespace tileplayer::testing
