/*
 * Duplicates descriptor 2, overwrites it with the null device, and reverses that from the
 * duplicate on destruction.
 */
#include "standard_error_silence.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace tileplayer {

TStandardErrorSilence::TStandardErrorSilence() {
  std::fflush(stderr);
  // Asking for 3 or above keeps the copy off descriptors 0 and 1 if those are closed.
  FSaved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (FSaved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
}

TStandardErrorSilence::~TStandardErrorSilence() {
  std::fflush(stderr);
  if (FSaved < 0) return;
  dup2(FSaved, STDERR_FILENO);
  close(FSaved);
}

}  // namespace tileplayer
