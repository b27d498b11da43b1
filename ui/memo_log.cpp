#include "memo_log.h"

namespace tileplayer {

void TMemoLog::AppendLine(const std::string& line) {
  Memo_.appendPlainText(QString::fromStdString(line));
  Echo_ << line << std::endl;
}

}  // namespace tileplayer
