#include "picture_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tileplayer {

namespace {

std::string KindProblem(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return "it is a directory";
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  return {};
}

}  // namespace

// The name's bytes are the file's, whether or not they are UTF-8.
std::string OpenPictureFile(const std::string& name, QFile& file) {
  struct stat status {};
  if (stat(name.c_str(), &status) != 0) return std::strerror(errno);
  if (std::string problem = KindProblem(status); !problem.empty()) return problem;

  // The file may have been swapped for a fifo since: never wait on opening it.
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    close(fd);
    return file.errorString().toStdString();
  }
  if (fstat(fd, &status) != 0) return std::strerror(errno);
  return KindProblem(status);
}

}  // namespace tileplayer
