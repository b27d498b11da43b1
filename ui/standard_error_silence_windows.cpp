/*
 * Redirects at the C runtime's descriptor level, keeping a duplicate from which the destructor
 * restores the old target.
 */
#include "standard_error_silence.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace tileplayer {

TStandardErrorSilence::TStandardErrorSilence() {
  std::fflush(stderr);
  FSaved = _dup(_fileno(stderr));
  const int null = _open("NUL", _O_WRONLY | _O_NOINHERIT);
  if (FSaved >= 0 && null >= 0) _dup2(null, _fileno(stderr));
  if (null >= 0) _close(null);
}

TStandardErrorSilence::~TStandardErrorSilence() {
  // Text still buffered must go to NUL now, before the old target returns.
  std::fflush(stderr);
  if (FSaved < 0) return;
  _dup2(FSaved, _fileno(stderr));
  _close(FSaved);
}

}  // namespace tileplayer
