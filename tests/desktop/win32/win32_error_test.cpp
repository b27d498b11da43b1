// Win32 failures in the program's words: the code and the system's text on
// one line.
#include <windows.h>

#include <gtest/gtest.h>

#include "win32_error.h"

namespace tileplayer::win32 {
namespace {

TEST(Win32Error, NamesTheCodeAndTheSystemsTextOnOneLine) {
  SetLastError(ERROR_ACCESS_DENIED);
  const std::string text = WithLastError("cannot read the screen");
  EXPECT_EQ(text.rfind("cannot read the screen (error 5: ", 0), 0u) << text;
  EXPECT_GT(text.size(), std::string("cannot read the screen (error 5: )").size()) << text;
  EXPECT_EQ(text.back(), ')');
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(".)"), std::string::npos) << text;
}

TEST(Win32Error, CodeWithoutTextIsNamedAlone) {
  SetLastError(0x2345ABCD);
  EXPECT_EQ(WithLastError("x"), "x (error 591768525)");
}

}  // namespace
}  // namespace tileplayer::win32
