// An Xvfb of a test's own, for servers the shared one cannot imitate.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tileplayer::testing {

// A private Xvfb on a free display number, running for the life of this object.
class TPrivateXServer {
 public:
  // Starts Xvfb with `Arguments` added to its command line (e.g. to disable an
  // extension). Throws std::runtime_error when it does not come up.
  explicit TPrivateXServer(const std::vector<std::string>& Arguments);
  ~TPrivateXServer();
  TPrivateXServer(const TPrivateXServer&) = delete;
  TPrivateXServer& operator=(const TPrivateXServer&) = delete;

  // Returns the display name to open it by, e.g. ":5".
  const std::string& Name() const { return FName; }

 private:
  pid_t FPid = -1;
  std::string FName;
};

}  // namespace tileplayer::testing
