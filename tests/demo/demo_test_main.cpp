// Runs the game's tests inside one application, as its widgets need one; the
// widgets draw offscreen unless a platform is chosen on purpose.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Checks are in widget pixels, which must be device pixels too.
  qunsetenv("QT_SCALE_FACTOR");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
