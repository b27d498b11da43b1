/*
 * Cuts a stream of bytes into lines at each newline; the unfinished tail stays in Pending_ between
 * calls, so a line may arrive split over several reads.
 */
#include "line_splitter.h"

namespace tiledemo {

void TLineSplitter::Append(const char* bytes, std::size_t size, std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] == '\n') {
      lines.push_back(std::move(Pending_));
      Pending_.clear();
    } else {
      Pending_.push_back(bytes[i]);
    }
  }
}

void TLineSplitter::Finish(std::vector<std::string>& lines) {
  if (Pending_.empty()) return;
  lines.push_back(std::move(Pending_));
  Pending_.clear();
}

}  // namespace tiledemo
