// Exact binary arithmetic with explicit rounding to a 64-bit significand (as the
// x87 extended format does) and to a double, built on integers alone.
#pragma once

#include <cstdint>

namespace tileplayer::exact {

// The finite value (-1)^Negative x Mantissa x 2^Exponent.
struct TDyadic {
  bool Negative = false;
  std::uint64_t Mantissa = 0;
  int Exponent = 0;
};

// Returns `value` exactly.
TDyadic FromDouble(double value);
// Returns `value` rounded to the nearest double, ties to even.
double ToDouble(TDyadic value);
// Returns a + b rounded to a 64-bit significand, ties to even.
TDyadic Add64(TDyadic a, TDyadic b);
// Returns a - b rounded to a 64-bit significand, ties to even.
TDyadic Subtract64(TDyadic a, TDyadic b);
// Returns a / b rounded to a 64-bit significand, ties to even. `b` must not be
// zero and its mantissa, less trailing zero bits, must be below 2^63.
TDyadic Divide64(TDyadic a, TDyadic b);
// Returns `value` rounded to the nearest integer, ties to even. |value| < 2^62.
std::int64_t RoundToInteger(TDyadic value);

}  // namespace tileplayer::exact
