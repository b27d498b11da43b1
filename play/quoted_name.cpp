#include "quoted_name.h"

#include <cstdint>

namespace tileplayer {

namespace {

// Returns the length of the well-formed UTF-8 sequence at the start of `text`
// that is not a control character, or 0 if there is none. C1 controls (U+0080
// to U+009F) count as controls: some terminals act on them.
std::size_t PrintableSequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x20 || lead == 0x7F) return 0;
  if (lead < 0x80) return 1;
  // The range allowed for the second byte rules out overlong forms,
  // surrogates and values past U+10FFFF.
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead == 0xC2) {
    length = 2;
    low = 0xA0;
  } else if (lead >= 0xC3 && lead <= 0xDF) {
    length = 2;
  } else if (lead == 0xE0) {
    length = 3;
    low = 0xA0;
  } else if (lead == 0xED) {
    length = 3;
    high = 0x9F;
  } else if (lead >= 0xE1 && lead <= 0xEF) {
    length = 3;
  } else if (lead == 0xF0) {
    length = 4;
    low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    length = 4;
  } else if (lead == 0xF4) {
    length = 4;
    high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

bool AllPrintable(std::string_view name) {
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = PrintableSequence(name.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string SingleQuoted(std::string_view name) {
  std::string quoted = "'";
  for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + '\'';
}

std::string DollarQuoted(std::string_view name) {
  static constexpr char HexDigits[] = "0123456789abcdef";
  std::string quoted = "$'";
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = PrintableSequence(name.substr(i));
    if (length > 0) {
      if (name[i] == '\'' || name[i] == '\\') quoted += '\\';
      quoted += name.substr(i, length);
      i += length;
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(name[i++]);
    switch (byte) {
      case '\n':
        quoted += "\\n";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\r':
        quoted += "\\r";
        break;
      default:
        // Always two digits: a shell reads at most two, so a hex digit that
        // follows stays a character of its own.
        quoted += "\\x";
        quoted += HexDigits[byte >> 4];
        quoted += HexDigits[byte & 0xF];
    }
  }
  return quoted + '\'';
}

}  // namespace

std::string QuotedName(std::string_view name) {
  return AllPrintable(name) ? SingleQuoted(name) : DollarQuoted(name);
}

}  // namespace tileplayer
