// The player's window on a scaled X desktop, under fluxbox, icewm or no window
// manager: it must keep the size of its layout, as the X server has it, and
// announce that size as the only one it takes. A size the window system
// imposes anyway is asked back, and the widget never follows it: a window
// that grows takes the player's memory with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>

#include "desktop_services.h"
#include "form_layout.h"
#include "main_window.h"
#include "test_program.h"
#include "window_queries.h"

// Xlib comes after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tileplayer {
namespace {

using testing::WaitFor;

Display* QtDisplay() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

// The window's size as the X server has it; nothing once it is gone.
std::optional<QSize> ServerSize(Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(QtDisplay(), window, &attributes)) return std::nullopt;
  return QSize(attributes.width, attributes.height);
}

bool ShownByServer(Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(QtDisplay(), window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

QSize LayoutSize() { return QSize(Form1Layout.Width, Form1Layout.Height); }

// The largest size the widget itself was ever given, in device pixels.
class TLargestSize final : public QObject {
 public:
  QSize Largest;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      const QSize size = static_cast<QResizeEvent*>(event)->size() *
                         static_cast<QWidget*>(watched)->devicePixelRatioF();
      Largest = Largest.expandedTo(size);
    }
    return false;
  }
};

// The player's window, shown where its layout puts it on a desktop of the
// scale TILEPLAYER_TEST_SCALE names.
class WindowSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FForm = std::make_unique<TForm1>(MakeDesktopServices());
    FForm->installEventFilter(&FSizes);
    FForm->show();
    FWindow = static_cast<Window>(FForm->winId());
    ASSERT_TRUE(WaitFor([&] { return ShownByServer(FWindow); }));
    // The desktop must really be scaled, or this proves nothing.
    ASSERT_DOUBLE_EQ(FForm->devicePixelRatioF(),
                     qEnvironmentVariable("TILEPLAYER_TEST_SCALE", "1").toDouble());
  }

  // Returns whether the server keeps the window at the layout's size for
  // `restMs` on end, within `patienceMs`, looked at every few milliseconds.
  ::testing::AssertionResult SettlesAtLayoutSize(int restMs, int patienceMs) {
    std::optional<QSize> last;
    QElapsedTimer rested;
    const bool settled = WaitFor(
        [&] {
          last = ServerSize(FWindow);
          if (last != LayoutSize())
            rested.invalidate();
          else if (!rested.isValid())
            rested.start();
          return rested.isValid() && rested.elapsed() >= restMs;
        },
        patienceMs);
    if (settled) return ::testing::AssertionSuccess();
    const QSize size = last.value_or(QSize());
    return ::testing::AssertionFailure()
           << "the server has the window at " << size.width() << " x " << size.height();
  }

  std::unique_ptr<TForm1> FForm;
  Window FWindow = 0;
  TLargestSize FSizes;
};

TEST_F(WindowSizeTest, TheWindowKeepsItsLayoutSizeAndAnnouncesItAsTheOnlyOne) {
  EXPECT_TRUE(SettlesAtLayoutSize(1500, 3000));
  EXPECT_EQ(FSizes.Largest, LayoutSize());

  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(QtDisplay(), FWindow, &hints, &supplied));
  ASSERT_TRUE(hints.flags & PMinSize);
  ASSERT_TRUE(hints.flags & PMaxSize);
  EXPECT_EQ(QSize(hints.min_width, hints.min_height), LayoutSize());
  EXPECT_EQ(QSize(hints.max_width, hints.max_height), LayoutSize());
  // A window manager counts sizes from the base in steps of the increment: a
  // negative base or a step of none sends it astray.
  if (hints.flags & PBaseSize) {
    EXPECT_GE(hints.base_width, 0);
    EXPECT_GE(hints.base_height, 0);
  }
  if (hints.flags & PResizeInc) {
    EXPECT_GT(hints.width_inc, 0);
    EXPECT_GT(hints.height_inc, 0);
  }
}

TEST_F(WindowSizeTest, ASizeImposedOnTheWindowIsAskedBackAndNeverFollowed) {
  // What a window manager that ignores the hints does, or, with none, any
  // client: from a connection of its own, the window is made larger than its
  // layout, smaller, and as large as X allows.
  const std::unique_ptr<Display, int (*)(Display*)> other(XOpenDisplay(nullptr), XCloseDisplay);
  ASSERT_NE(other, nullptr);
  // With no window manager nobody else moves the window: it is put at a place
  // no logical pixel reaches at a fractional scale, and must stay there.
  const bool managed = qEnvironmentVariableIsSet("TILEPLAYER_TEST_WM");
  const TPoint odd{213, 147};
  if (!managed) {
    XMoveWindow(other.get(), FWindow, odd.X, odd.Y);
    XSync(other.get(), False);
    ASSERT_TRUE(WaitFor([&] { return ClientOriginOnScreen(QtDisplay(), FWindow) == odd; }));
  }
  for (const QSize imposed : {QSize(1600, 1000), QSize(300, 200), QSize(65534, 65534)}) {
    XResizeWindow(other.get(), FWindow, static_cast<unsigned>(imposed.width()),
                  static_cast<unsigned>(imposed.height()));
    XSync(other.get(), False);
    // A window manager may refuse the size, or give it and the player then
    // asks it back. Asserted: a window that followed as large a size as X
    // allows would be painted for minutes.
    ASSERT_TRUE(SettlesAtLayoutSize(1000, 5000))
        << "after " << imposed.width() << " x " << imposed.height() << " was imposed";
    ASSERT_EQ(FSizes.Largest, LayoutSize());
    if (!managed) {
      EXPECT_EQ(ClientOriginOnScreen(QtDisplay(), FWindow), odd);
    }
  }
  EXPECT_EQ(FForm->size() * FForm->devicePixelRatioF(), LayoutSize());
}

}  // namespace
}  // namespace tileplayer
