// An Xvfb of a test's own, for servers the shared one cannot imitate.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tileplayer::testing {

// A private Xvfb on a free display number, running for the life of this object.
class TPrivateXServer {
 public:
  // Starts Xvfb with `arguments` added to its command line (e.g. to disable an
  // extension or add a screen), its first screen `screen` ("WxHxDEPTH") in
  // size and depth. Throws std::runtime_error when it does not come up.
  explicit TPrivateXServer(const std::vector<std::string>& arguments,
                           const std::string& screen = "640x480x24");
  ~TPrivateXServer();
  TPrivateXServer(const TPrivateXServer&) = delete;
  TPrivateXServer& operator=(const TPrivateXServer&) = delete;

  // Returns the display name to open it by, e.g. ":5".
  const std::string& Name() const { return FName; }
  // Ends the server as the end of a session does, and waits until it has gone:
  // every client's connection breaks.
  void Kill();

 private:
  pid_t FPid = -1;
  std::string FName;
};

}  // namespace tileplayer::testing
