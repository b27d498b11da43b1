#include "exact_rounding.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>
#include <utility>

namespace tileplayer::exact {

static_assert(std::numeric_limits<double>::is_iec559, "doubles must be IEEE 754 binary64");

namespace {

// An unsigned 128-bit integer made of two 64-bit halves, so that no compiler
// extension is needed.
struct TWide {
  std::uint64_t High = 0;
  std::uint64_t Low = 0;
};

int BitLength(std::uint64_t v) { return 64 - std::countl_zero(v); }
int BitLength(const TWide& v) { return v.High ? 64 + BitLength(v.High) : BitLength(v.Low); }

TWide ShiftLeft(std::uint64_t v, int shift) {  // 0 <= shift <= 64
  if (shift == 0) return {0, v};
  if (shift == 64) return {v, 0};
  return {v >> (64 - shift), v << shift};
}

TWide ShiftRight(const TWide& v, int shift) {  // 0 <= shift < 128
  if (shift == 0) return v;
  if (shift >= 64) return {0, v.High >> (shift - 64)};
  return {v.High >> shift, (v.Low >> shift) | (v.High << (64 - shift))};
}

int Compare(const TWide& a, const TWide& b) {
  if (a.High != b.High) return a.High < b.High ? -1 : 1;
  if (a.Low != b.Low) return a.Low < b.Low ? -1 : 1;
  return 0;
}

std::uint64_t LowMask(int bits) { return (std::uint64_t{1} << bits) - 1; }  // 1 <= bits < 64

// Compares the low `count` bits of `v` (1 <= count < 128) with 2^(count - 1).
int CompareLowBitsWithHalf(const TWide& v, int count) {
  if (count > 64) {
    return Compare({v.High & LowMask(count - 64), v.Low}, {std::uint64_t{1} << (count - 65), 0});
  }
  if (count == 64) return Compare({0, v.Low}, {0, std::uint64_t{1} << 63});
  return Compare({0, v.Low & LowMask(count)}, {0, std::uint64_t{1} << (count - 1)});
}

TWide Plus(const TWide& a, const TWide& b) {
  TWide r{a.High + b.High, a.Low + b.Low};
  if (r.Low < a.Low) ++r.High;
  return r;
}

TWide Minus(const TWide& a, const TWide& b) {  // a >= b
  TWide r{a.High - b.High, a.Low - b.Low};
  if (a.Low < b.Low) --r.High;
  return r;
}

// Rounds `magnitude` x 2^`exponent`, plus a remainder below its last bit that is
// non-zero exactly when `sticky`, to `bits` significant bits, ties to even.
// With `sticky` the magnitude must have at least bits + 2 bits.
TDyadic RoundMagnitude(bool negative, const TWide& magnitude, int exponent, bool sticky, int bits) {
  const int length = BitLength(magnitude);
  if (length <= bits) {
    assert(!sticky);
    return {negative, magnitude.Low, exponent};
  }
  const int dropped = length - bits;
  std::uint64_t kept = ShiftRight(magnitude, dropped).Low;
  const int versusHalf = CompareLowBitsWithHalf(magnitude, dropped);
  const bool up = versusHalf > 0 || (versusHalf == 0 && (sticky || (kept & 1u)));
  int resultExponent = exponent + dropped;
  if (up) {
    ++kept;
    if (bits < 64 ? kept == (std::uint64_t{1} << bits) : kept == 0) {
      kept = std::uint64_t{1} << (bits - 1);
      ++resultExponent;
    }
  }
  return {negative, kept, resultExponent};
}

TDyadic Normalised(TDyadic v) {
  if (v.Mantissa == 0) return {v.Negative, 0, 0};
  const int shift = std::countl_zero(v.Mantissa);
  return {v.Negative, v.Mantissa << shift, v.Exponent - shift};
}

}  // namespace

TDyadic FromDouble(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & LowMask(52);
  if (biased == 0) return {negative, fraction, -1074};  // zero or subnormal
  return {negative, fraction | (std::uint64_t{1} << 52), biased - 1075};
}

double ToDouble(TDyadic value) {
  if (value.Mantissa == 0) return value.Negative ? -0.0 : 0.0;
  const TDyadic rounded =
      RoundMagnitude(value.Negative, {0, value.Mantissa}, value.Exponent, false, 53);
  // Values here stay far inside the normal range of a double.
  const int length = BitLength(rounded.Mantissa);
  const std::uint64_t mantissa = rounded.Mantissa << (53 - length);
  const int biased = rounded.Exponent - (53 - length) + 1075;
  assert(biased > 0 && biased < 0x7FF);
  const std::uint64_t bits = (static_cast<std::uint64_t>(rounded.Negative) << 63) |
                             (static_cast<std::uint64_t>(biased) << 52) | (mantissa & LowMask(52));
  return std::bit_cast<double>(bits);
}

TDyadic Add64(TDyadic a, TDyadic b) {
  if (b.Mantissa == 0) return RoundMagnitude(a.Negative, {0, a.Mantissa}, a.Exponent, false, 64);
  if (a.Mantissa == 0) return RoundMagnitude(b.Negative, {0, b.Mantissa}, b.Exponent, false, 64);
  a = Normalised(a);
  b = Normalised(b);
  if (a.Exponent < b.Exponent) std::swap(a, b);
  const int gap = a.Exponent - b.Exponent;

  TWide big;
  TWide small;
  int exponent = 0;
  bool sticky = false;
  if (gap <= 64) {
    big = ShiftLeft(a.Mantissa, gap);
    small = {0, b.Mantissa};
    exponent = b.Exponent;
  } else {
    // b lies wholly below a's last bit: keep 64 guard bits of it and fold the
    // rest into the sticky flag.
    big = ShiftLeft(a.Mantissa, 64);
    exponent = a.Exponent - 64;
    const int shift = gap - 64;
    if (shift >= 64) {
      small = {0, 0};
      sticky = true;
    } else {
      small = {0, b.Mantissa >> shift};
      sticky = (b.Mantissa & ((std::uint64_t{1} << shift) - 1)) != 0;
    }
  }

  if (a.Negative == b.Negative) {
    return RoundMagnitude(a.Negative, Plus(big, small), exponent, sticky, 64);
  }
  const int order = Compare(big, small);
  if (order == 0 && !sticky) return {false, 0, 0};
  if (order >= 0) {
    TWide difference = Minus(big, small);
    // Subtracting a further fraction below the last bit borrows one unit and
    // leaves a non-zero remainder.
    if (sticky) difference = Minus(difference, {0, 1});
    return RoundMagnitude(a.Negative, difference, exponent, sticky, 64);
  }
  return RoundMagnitude(b.Negative, Minus(small, big), exponent, sticky, 64);
}

TDyadic Subtract64(TDyadic a, TDyadic b) {
  b.Negative = !b.Negative;
  return Add64(a, b);
}

TDyadic Divide64(TDyadic a, TDyadic b) {
  assert(b.Mantissa != 0);
  const bool negative = a.Negative != b.Negative;
  if (a.Mantissa == 0) return {negative, 0, 0};
  const int trailing = std::countr_zero(b.Mantissa);
  const std::uint64_t divisor = b.Mantissa >> trailing;
  assert(divisor < (std::uint64_t{1} << 63));
  const int headroom = std::countl_zero(divisor);

  // Long division, as many quotient bits per step as the remainder can be
  // shifted without overflow, until the quotient has 64 bits.
  std::uint64_t quotient = a.Mantissa / divisor;
  std::uint64_t remainder = a.Mantissa % divisor;
  int shifted = 0;
  while (BitLength(quotient) < 64) {
    const int step = std::min(64 - BitLength(quotient), headroom);
    remainder <<= step;
    quotient = (quotient << step) | (remainder / divisor);
    remainder %= divisor;
    shifted += step;
  }
  int exponent = a.Exponent - b.Exponent - trailing - shifted;
  // Round on the remainder: compare it with half the divisor without overflow.
  const std::uint64_t rest = divisor - remainder;
  const bool up = remainder > rest || (remainder == rest && (quotient & 1u));
  if (up) {
    ++quotient;
    if (quotient == 0) {
      quotient = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return {negative, quotient, exponent};
}

std::int64_t RoundToInteger(TDyadic value) {
  if (value.Mantissa == 0) return 0;
  std::uint64_t magnitude = 0;
  if (value.Exponent >= 0) {
    magnitude = value.Mantissa << value.Exponent;
  } else if (value.Exponent < -64) {
    magnitude = 0;  // below a quarter
  } else {
    const int shift = -value.Exponent;
    const TWide wide{0, value.Mantissa};
    magnitude = ShiftRight(wide, shift).Low;
    const int versusHalf = CompareLowBitsWithHalf(wide, shift);
    if (versusHalf > 0 || (versusHalf == 0 && (magnitude & 1u))) ++magnitude;
  }
  const auto result = static_cast<std::int64_t>(magnitude);
  return value.Negative ? -result : result;
}

}  // namespace tileplayer::exact
