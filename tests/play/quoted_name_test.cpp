// Names and values quoted for message lines.
#include "quoted_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tileplayer {
namespace {

TEST(QuotedName, ReadsBackAsTheSameBytesInAShell) {
  struct TCase {
    std::string Name;
    const char* Quoted;
  };
  const TCase cases[] = {
      {"board.png", "'board.png'"},
      {"my board (1).png", "'my board (1).png'"},
      {"it's.png", R"('it'\''s.png')"},
      {"$HOME`x`\\", R"('$HOME`x`\')"},
      {"caf\xc3\xa9 \xe6\xa3\x8b.png", "'caf\xc3\xa9 \xe6\xa3\x8b.png'"},  // UTF-8 stays readable
      {"two\nlines", R"($'two\nlines')"},
      {"tab\tit's\\", R"($'tab\tit\'s\\')"},
      {"caf\xe9.png", R"($'caf\xe9.png')"},  // Latin-1
      {"\xe9"
       "a",
       R"($'\xe9a')"},                       // two hex digits even before a hex letter
      {"\x1b[31mred", R"($'\x1b[31mred')"},  // a terminal escape
      {"\xc2\x9b"
       "1m",
       R"($'\xc2\x9b1m')"},                            // a C1 control in UTF-8
      {"\xc0\xaf", R"($'\xc0\xaf')"},                  // an overlong slash
      {"\xed\xa0\x80", R"($'\xed\xa0\x80')"},          // a surrogate
      {"\xf4\x90\x80\x80", R"($'\xf4\x90\x80\x80')"},  // past U+10FFFF
      {"cut\xe6\xa3", R"($'cut\xe6\xa3')"},            // a sequence cut short
      {"del\x7f", R"($'del\x7f')"},
      {"", "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedName(c.Name), c.Quoted) << c.Name;
}

}  // namespace
}  // namespace tileplayer
