/*
 * Cuts a line into views of the caller's text and reads such a word as a bounded number.
 */
#include "text_words.h"

#include <charconv>

namespace tiledemo {

std::vector<std::string_view> SplitAtBlanks(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = line.find(' ', start);
    // The last word takes npos as its length, so an empty line gives one empty word.
    words.push_back(line.substr(start, blank == std::string_view::npos ? blank : blank - start));
    if (blank == std::string_view::npos) return words;
    start = blank + 1;
  }
}

std::optional<long long> NumberIn(std::string_view text, long long least, long long most) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // stop must reach end, so "12x" is refused although 12 was read.
  if (text.empty() || error != std::errc() || stop != end || value < least || value > most)
    return std::nullopt;
  return value;
}

}  // namespace tiledemo
