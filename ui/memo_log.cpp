/*
 * Appends to the memo first, then to the echo stream.
 */
#include "memo_log.h"

namespace tileplayer {

void TMemoLog::AppendLine(const std::string& line) {
  FMemo.appendPlainText(QString::fromStdString(line));
  FEcho << line << std::endl;
}

}  // namespace tileplayer
