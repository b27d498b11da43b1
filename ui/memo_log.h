// The log: the window's memo, echoed to standard output.
#pragma once

#include <QPlainTextEdit>
#include <ostream>

#include "log.h"

namespace tileplayer {

// Appends each line to `memo` and writes it, flushed, to `echo`, so that a run
// started from a terminal can be followed and kept.
class TMemoLog final : public TLog {
 public:
  TMemoLog(QPlainTextEdit& memo, std::ostream& echo) : FMemo(memo), FEcho(echo) {}
  void AppendLine(const std::string& line) override;

 private:
  QPlainTextEdit& FMemo;
  std::ostream& FEcho;
};

}  // namespace tileplayer
