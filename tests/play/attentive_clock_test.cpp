// The run's wait in slices, with the window attended to between them.
#include <gtest/gtest.h>

#include <vector>

#include "attentive_clock.h"

namespace tileplayer {
namespace {

class TSliceRecorder final : public TClock {
 public:
  void Sleep(int milliseconds) override { Slices.push_back(milliseconds); }
  std::int64_t NowMs() override { return 0; }
  std::vector<int> Slices;
};

TEST(AttentiveClockTest, SleepsInSlicesAndStopsOnceTheWaitIsNoLongerWanted) {
  struct TCase {
    int Wait;
    int AttendsWanted;  // after how many slices the wait is no longer wanted
    std::vector<int> Slices;
  };
  const TCase cases[] = {
      {50, 1000, {20, 20, 10}},
      {2500, 1000, std::vector<int>(125, 20)},
      {7, 1000, {7}},
      {0, 1000, {}},
      {50, 1, {20, 20}},  // the close arrives during the second slice
      {50, 0, {20}},
  };
  for (const TCase& c : cases) {
    TSliceRecorder inner;
    int attends = 0;
    TAttentiveClock clock(inner, [&] { return attends++ < c.AttendsWanted; });
    clock.Sleep(c.Wait);
    EXPECT_EQ(inner.Slices, c.Slices) << c.Wait << " ms, " << c.AttendsWanted;
  }
}

}  // namespace
}  // namespace tileplayer
