// The x87 hue path on a thread made by CreateThread, which Windows starts with
// a 53-bit significand rather than the 64 bits the program's main thread has.
#include <windows.h>

#include <gtest/gtest.h>

#include "hue_agreement.h"
#include "x87_control_word.h"

namespace tileplayer {
namespace {

struct TThreadRun {
  std::uint16_t WordAtStart = 0;
  std::uint16_t WordAtEnd = 0;
  THueAgreement Agreement;
};

DWORD WINAPI CompareOnThread(void* parameter) {
  auto* run = static_cast<TThreadRun*>(parameter);
  run->WordAtStart = X87ControlWord();
  run->Agreement = CompareHuePaths();
  run->WordAtEnd = X87ControlWord();
  return 0;
}

TEST(HueX87Precision, AgreesOnACreateThreadThread) {
  TThreadRun run;
  const HANDLE thread = CreateThread(nullptr, 0, CompareOnThread, &run, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
  // Else this test would not test what it says.
  EXPECT_EQ(run.WordAtStart, DoublePrecisionControlWord);
  EXPECT_EQ(run.Agreement.HueDisagreements, 0)
      << "first on colour " << run.Agreement.FirstDisagreement;
  EXPECT_EQ(run.Agreement.HslDisagreements, 0)
      << "first on colour " << run.Agreement.FirstDisagreement;
  EXPECT_EQ(run.WordAtEnd, run.WordAtStart);
}

}  // namespace
}  // namespace tileplayer
