// The x87 hue path under a caller's control word other than the one it needs:
// it must set 64-bit precision and rounding to nearest itself, and hand the
// caller's control word back unchanged.
#include <gtest/gtest.h>

#include "hue_agreement.h"
#include "x87_control_word.h"

namespace tileplayer {
namespace {

TEST(HueX87Precision, AgreesUnderAnyCallersControlWordAndRestoresIt) {
  struct TCase {
    const char* Label;
    std::uint16_t Word;
  };
  const TCase cases[] = {
      {"53-bit significand, as CreateThread leaves it", DoublePrecisionControlWord},
      // Both fields wrong at once: a mend of the precision alone fails here.
      {"24-bit significand rounding toward zero", 0x0C7F},
  };
  for (const TCase& c : cases) {
    const std::uint16_t own = X87ControlWord();
    SetX87ControlWord(c.Word);
    const THueAgreement agreement = CompareHuePaths();
    const std::uint16_t after = X87ControlWord();
    SetX87ControlWord(own);
    EXPECT_EQ(agreement.HueDisagreements, 0)
        << c.Label << ": first on colour " << agreement.FirstDisagreement;
    EXPECT_EQ(agreement.HslDisagreements, 0)
        << c.Label << ": first on colour " << agreement.FirstDisagreement;
    EXPECT_EQ(after, c.Word) << c.Label;
  }
}

}  // namespace
}  // namespace tileplayer
