// The GNOME backend's tests run inside a Qt application, as the player does:
// Mutter's signals arrive through its event loop. A native Wayland one when the
// test has a compositor to show windows on, else a bare one.
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const char* display = std::getenv("WAYLAND_DISPLAY");
  std::unique_ptr<QCoreApplication> app;
  if (display != nullptr && *display != '\0' && std::getenv("TILEPLAYER_TEST_MISSING") == nullptr) {
    qputenv("QT_QPA_PLATFORM", "wayland");
    // Mutter draws no decorations, and Qt's own would shift the pattern.
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  return RUN_ALL_TESTS();
}
