// The KWin backend's tests run inside a Qt application, as the player does:
// the session bus and the pointer script's reports go through Qt.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
