// Cuts a byte stream from a pipe into text lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tiledemo {

// Collects bytes and hands out each line once its newline has arrived.
class TLineSplitter {
 public:
  // Adds `size` bytes and appends every line they complete, without its
  // newline, to `lines`.
  void Append(const char* bytes, std::size_t size, std::vector<std::string>& lines);
  // Appends the unfinished last line, if any, to `lines`: for the end of the stream.
  void Finish(std::vector<std::string>& lines);

 private:
  std::string Pending_;
};

}  // namespace tiledemo
