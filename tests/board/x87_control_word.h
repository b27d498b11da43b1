// The x87 control word of the calling thread, for tests that run the hue
// arithmetic under a caller's precision or rounding other than its own.
#pragma once

#include <cstdint>

namespace tileplayer {

// Returns the calling thread's x87 control word.
inline std::uint16_t X87ControlWord() {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

// Sets the calling thread's x87 control word.
inline void SetX87ControlWord(std::uint16_t word) {
  asm volatile("fldcw %0" : : "m"(word) : "memory");
}

// What a thread made by CreateThread starts with on Windows: a 53-bit significand.
inline constexpr std::uint16_t DoublePrecisionControlWord = 0x027F;

}  // namespace tileplayer
