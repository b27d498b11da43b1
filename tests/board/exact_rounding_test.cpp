#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "exact_rounding.h"

namespace tileplayer::exact {
namespace {

TDyadic Value(std::uint64_t mantissa, int exponent, bool negative = false) {
  return {negative, mantissa, exponent};
}

TEST(ExactRounding, DoublesRoundTrip) {
  for (double v : {0.0, 1.0, -1.0, 0.1, 1.0 / 255, 2.0 / 3, -0.125, 1e-300, 12345.678}) {
    EXPECT_EQ(ToDouble(FromDouble(v)), v) << v;
  }
}

TEST(ExactRounding, ToDoubleRoundsHalfToEven) {
  const std::uint64_t one = std::uint64_t{1} << 53;  // 2^53 needs 54 bits
  // 2^53 + 1 lies halfway between 2^53 and 2^53 + 2: ties go to the even one.
  EXPECT_EQ(ToDouble(Value(one + 1, 0)), 9007199254740992.0);
  EXPECT_EQ(ToDouble(Value(one + 3, 0)), 9007199254740996.0);
  EXPECT_EQ(ToDouble(Value(one + 1, 0, true)), -9007199254740992.0);
  // All ones in 64 bits rounds up to the next power of two.
  EXPECT_EQ(ToDouble(Value(~std::uint64_t{0}, 0)), 18446744073709551616.0);
}

TEST(ExactRounding, DivisionRoundsToSixtyFourBits) {
  // 1/3 to 64 bits is 0xAAAA...AAAB x 2^-65: the last bit rounds up.
  const TDyadic third = Divide64(Value(1, 0), Value(3, 0));
  EXPECT_EQ(third.Mantissa, 0xAAAAAAAAAAAAAAABull);
  EXPECT_EQ(third.Exponent, -65);
  // 1/7 rounds down: its bits 100100... end on a 1 and continue with 00100.
  const TDyadic seventh = Divide64(Value(1, 0), Value(7, 0));
  EXPECT_EQ(seventh.Mantissa, 0x9249249249249249ull);
  EXPECT_EQ(seventh.Exponent, -66);
  // Signs combine; an exact quotient is exact.
  const TDyadic exactQuotient = Divide64(Value(12, 0, true), Value(4, 0));
  EXPECT_TRUE(exactQuotient.Negative);
  EXPECT_EQ(ToDouble(exactQuotient), -3.0);
}

TEST(ExactRounding, AdditionKeepsFarSmallTermsAsSticky) {
  // 1 + 2^-64 is a tie between 1 and 1 + 2^-63 and goes to even (1);
  // 1 + 2^-64 + 2^-130 lies above the tie and rounds up.
  const TDyadic one = FromDouble(1.0);
  EXPECT_EQ(Add64(one, Value(1, -64)).Mantissa, std::uint64_t{1} << 63);
  const TDyadic up = Add64(Add64(one, Value(1, -64)), Value(1, -130));
  EXPECT_EQ(up.Mantissa, std::uint64_t{1} << 63);  // the first sum already rounded to 1
  const TDyadic justAbove = Add64(one, Value((std::uint64_t{1} << 62) + 1, -126));
  EXPECT_EQ(justAbove.Mantissa, (std::uint64_t{1} << 63) + 1);
  // 1 - 2^-200 is just below 1: with 64 bits it rounds back to 1.
  EXPECT_EQ(ToDouble(Subtract64(one, Value(1, -200))), 1.0);
  // 2 - tiny lands on the largest 64-bit value below 2 only when the tiny term
  // exceeds half of that value's last bit.
  EXPECT_EQ(ToDouble(Subtract64(FromDouble(2.0), Value(3, -66))), 2.0);
  const TDyadic belowTwo = Subtract64(FromDouble(2.0), Value(5, -66));
  EXPECT_EQ(belowTwo.Mantissa, ~std::uint64_t{0});
  EXPECT_EQ(belowTwo.Exponent, -63);
  EXPECT_EQ(ToDouble(Subtract64(FromDouble(0.5), FromDouble(0.5))), 0.0);
}

TEST(ExactRounding, RoundToIntegerHalfToEven) {
  struct TCase {
    double Value;
    std::int64_t Expected;
  };
  const TCase cases[] = {{12.5, 12},
                         {37.5, 38},
                         {62.5, 62},
                         {87.5, 88},
                         {0.5, 0},
                         {1.5, 2},
                         {0.49999999999999994, 0},
                         {100.0, 100},
                         {99.5, 100},
                         {-2.5, -2},
                         {1e-30, 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundToInteger(FromDouble(c.Value)), c.Expected) << c.Value;
}

}  // namespace
}  // namespace tileplayer::exact
