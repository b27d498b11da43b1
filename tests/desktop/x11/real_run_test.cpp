// Go pressed on the real window, against a board window on a real X server,
// with the real screen capture, clicks and clock. Runs with and without a
// window manager: without one the window must hide itself instead.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>
#include <thread>

#include "board_grid.h"
#include "desktop_services.h"
#include "main_window.h"
#include "window_queries.h"

// Xlib comes after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>

namespace tileplayer {
namespace {

Display* QtDisplay() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

// What the server knows of `widget`'s top-level window, asked on Qt's connection.
std::optional<QPoint> ClientOriginOnScreen(const QWidget& widget) {
  const auto origin = tileplayer::ClientOriginOnScreen(QtDisplay(), widget.window()->winId());
  if (!origin) return std::nullopt;
  return QPoint(origin->X, origin->Y);
}
std::optional<bool> IsShownByServer(const QWidget& widget) {
  return tileplayer::IsShownByServer(QtDisplay(), widget.window()->winId());
}

// A 400 x 400 board of one blue that turns grey after four clicks. The run
// blocks this process, so the board cannot repaint itself when the player's
// window leaves it: its colour is the X window's own background instead, which
// the server paints.
class TBoardWindow final : public QWidget {
 public:
  TBoardWindow() {
    setWindowTitle("board");
    setFixedSize(400, 400);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_PaintOnScreen);
  }
  std::vector<QPoint> Clicks;

  void ShowColour(unsigned long rgb) {
    XSetWindowBackground(QtDisplay(), static_cast<Window>(winId()), rgb);
    XClearWindow(QtDisplay(), static_cast<Window>(winId()));
    XSync(QtDisplay(), False);
  }

 protected:
  QPaintEngine* paintEngine() const override { return nullptr; }
  void paintEvent(QPaintEvent*) override {}
  void mousePressEvent(QMouseEvent* event) override {
    Clicks.push_back(event->position().toPoint());
    if (Clicks.size() == 4) ShowColour(0xA0A0A0);
  }
};

template <typename Condition>
bool WaitFor(Condition condition) {
  for (int i = 0; i < 300; ++i) {
    QApplication::processEvents();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(RealRun, PlaysOneMoveOnABoardUnderThePictureAreaThenStops) {
  Board = TBoard{};
  TForm1 form(MakeDesktopServices());
  form.show();
  ASSERT_TRUE(WaitFor([&] { return IsShownByServer(form).value_or(false); }));
  const QPoint imageOrigin = *ClientOriginOnScreen(form);

  // Put the board exactly under the picture area, as the user lines it up.
  TBoardWindow board;
  board.move(imageOrigin);
  board.show();
  ASSERT_TRUE(WaitFor([&] { return IsShownByServer(board).value_or(false); }));
  board.ShowColour(0x0000FF);
  for (int attempt = 0; attempt < 5 && ClientOriginOnScreen(board) != imageOrigin; ++attempt) {
    board.move(board.pos() + imageOrigin - *ClientOriginOnScreen(board));
    WaitFor([&] { return ClientOriginOnScreen(board) == imageOrigin; });
  }
  ASSERT_EQ(ClientOriginOnScreen(board), imageOrigin);
  form.raise();
  form.activateWindow();
  ASSERT_TRUE(WaitFor([] { return true; }));

  form.Button1Click();

  const std::vector<QPoint> corners{{19, 19}, {370, 19}, {19, 370}, {370, 370}};
  EXPECT_EQ(board.Clicks, corners);
  const QStringList lines = form.Memo1->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 21) << form.Memo1->toPlainText().toStdString();
  EXPECT_EQ(lines[0], " 67 67 67 67 67 67 67 67 67 67");
  EXPECT_EQ(lines[10], "1 1 10 10");
  EXPECT_EQ(lines[20], " 0 0 0 0 0 0 0 0 0 0");
  // The captured picture is the board's, with the sampled pixels whitened.
  const QImage& picture = form.Image1->Picture();
  EXPECT_EQ(picture.pixel(19, 19), 0xFFFFFFFFu);
  EXPECT_EQ(picture.pixel(20, 19), 0xFFA0A0A0u);

  // With a window manager the window stays minimised; without one it was
  // hidden for the run and comes back.
  QApplication::processEvents();
  const bool haveWindowManager = qEnvironmentVariableIsSet("TILEPLAYER_TEST_WM");
  if (haveWindowManager) {
    EXPECT_TRUE(WaitFor([&] { return !IsShownByServer(form).value_or(true); }));
  } else {
    EXPECT_TRUE(WaitFor([&] { return IsShownByServer(form).value_or(false); }));
  }
}

}  // namespace
}  // namespace tileplayer

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
