// Silence on the process's standard error, for libraries that write to it directly.
#pragma once

namespace tileplayer {

// Points standard error at the null device while it lives, past any buffer of
// the C library, and back where it was when it ends.
class TStandardErrorSilence {
 public:
  TStandardErrorSilence();
  ~TStandardErrorSilence();
  TStandardErrorSilence(const TStandardErrorSilence&) = delete;
  TStandardErrorSilence& operator=(const TStandardErrorSilence&) = delete;

 private:
  // Where standard error pointed before, or -1 when it could not be kept.
  int FSaved = -1;
};

}  // namespace tileplayer
