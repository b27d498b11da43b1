/*
 * Takes each answer afresh from /proc or /tmp and caches nothing, so calls made before and after
 * an action can be compared; the scoped class alone keeps state, the variable's old value.
 */
#include "desktop_test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tileplayer::testing {

std::vector<TShmSegmentEntry> SegmentsCreatedHere() {
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the column names
  std::vector<TShmSegmentEntry> segments;
  while (std::getline(table, line)) {
    // key shmid perms size cpid lpid nattch ...
    std::istringstream fields(line);
    long long key = 0;
    long long id = 0;
    unsigned mode = 0;
    unsigned long long size = 0;
    long long creator = 0;
    long long lastUser = 0;
    int attachments = 0;
    // The table prints the mode in octal: 1600 there must become 896. The base sticks to the
    // stream, hence the switch back to decimal for size.
    fields >> key >> id >> std::oct >> mode >> std::dec >> size >> creator >> lastUser >>
        attachments;
    if (fields && creator == getpid()) segments.push_back({mode, attachments});
  }
  return segments;
}

int OpenFileCount() {
  int count = 0;
  // The iterator's own descriptor is counted too, equally in every call, so differences stay
  // right.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

std::string UnusedDisplayName() {
  for (int number = 900;; ++number) {
    const std::string n = std::to_string(number);
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) &&
        !std::filesystem::exists("/tmp/.X" + n + "-lock"))
      return ":" + n;
  }
}

TScopedEnvironment::TScopedEnvironment(const char* name, std::optional<std::string> value)
    : FName(name) {
  // Copied before setenv, which may invalidate getenv's pointer. FOld stays empty if the variable
  // was unset, unlike one set to "".
  if (const char* old = std::getenv(name)) FOld = old;
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

TScopedEnvironment::~TScopedEnvironment() {
  if (FOld)
    setenv(FName.c_str(), FOld->c_str(), 1);
  else
    unsetenv(FName.c_str());
}

}  // namespace tileplayer::testing
