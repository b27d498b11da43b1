// The line the player ends with when Qt starts no platform: it blames whoever
// chose the platform, as the check before Qt does.
#include <gtest/gtest.h>

#include <string>

#include "platform_check.h"

namespace tileplayer {
namespace {

TEST(QtStartFailureLineTest, NamesWhoChoseThePlatform) {
  struct TCase {
    const char* Name;
    TPlatformChoice Choice;
    // What the line must say after "tileplayer: Qt cannot start ".
    std::string Says;
  };
  const TCase cases[] = {
      {"set by the user",
       {"wayland;xcb", true, ""},
       "the platform that QT_QPA_PLATFORM=\"wayland;xcb\" asks for;"},
      // The user's platform wins over the backend the user forced.
      {"set by the user, backend forced",
       {"xcb", true, "gnome"},
       "the platform that QT_QPA_PLATFORM=\"xcb\" asks for;"},
      {"came with the forced backend",
       {"wayland", false, "gnome"},
       "the \"wayland\" platform of the gnome backend, chosen by TILEPLAYER_BACKEND='gnome';"},
      {"came with the session's backend",
       {"wayland", false, ""},
       "the \"wayland\" platform that the gnome backend runs its window on;"},
  };
  for (const TCase& c : cases) {
    const std::string line = QtStartFailureLine(c.Choice, "gnome");
    EXPECT_EQ(line.rfind("tileplayer: Qt cannot start " + c.Says, 0), 0u) << c.Name << ": " << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << c.Name;
    EXPECT_NE(line.find("tileplayer --analyze PICTURE..."), std::string::npos) << c.Name;
    if (!c.Choice.PlatformsGiven) {
      EXPECT_EQ(line.find("QT_QPA_PLATFORM"), std::string::npos) << c.Name << ": " << line;
    }
  }
}

}  // namespace
}  // namespace tileplayer
