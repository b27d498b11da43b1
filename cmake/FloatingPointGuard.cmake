# Hue values are compared for exact equality, so they depend on every rounding
# step of the colour arithmetic. Flags that let the compiler reorder, contract
# or shorten floating-point operations would silently change which tiles match.
string(TOUPPER "${CMAKE_BUILD_TYPE}" _bt)
set(_fp_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_bt}}")
foreach(_bad -ffast-math -Ofast -funsafe-math-optimizations -fassociative-math
             -freciprocal-math -ffinite-math-only -ffp-contract=fast -mpc32 -mpc64 -mfpmath=387
             /fp:fast -fp:fast)
  string(FIND "${_fp_flags}" "${_bad}" _at)
  if(NOT _at EQUAL -1)
    message(FATAL_ERROR "tileplayer: the flag ${_bad} changes floating-point results; "
                        "hue values must be exact, so it cannot be used.")
  endif()
endforeach()

# Where long double is the x87 80-bit format it carries the 64-bit significand
# the hue rounding rules are written for; elsewhere the integer path is used.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
  #include <limits>
  #if !(defined(__x86_64__) || defined(__i386__))
  #error not x86
  #endif
  static_assert(std::numeric_limits<long double>::digits == 64);
  static_assert(std::numeric_limits<long double>::radix == 2);
  int main() { return 0; }" TILEPLAYER_HAVE_X87_LONG_DOUBLE)
