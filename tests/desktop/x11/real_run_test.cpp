// Go pressed on the real window, against a board window on a real X server,
// with the real screen capture, clicks and clock. Runs with and without a
// window manager: without one the window must hide itself instead.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "board_grid.h"
#include "desktop_services.h"
#include "main_window.h"
#include "run_fakes.h"
#include "slow_board_window.h"
#include "test_program.h"
#include "window_queries.h"
#include "xtest_mouse.h"

// Xlib comes after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// X.h names a mouse button as the window names its Go button.
#undef Button1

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
    // It stands for the game, another program's window, which keeps no player running.
    setAttribute(Qt::WA_QuitOnClose, false);
  }
  std::vector<QPoint> Clicks;

  void ShowColor(unsigned long rgb) {
    XSetWindowBackground(QtDisplay(), static_cast<Window>(winId()), rgb);
    XClearWindow(QtDisplay(), static_cast<Window>(winId()));
    XSync(QtDisplay(), False);
  }

  // Shows every cell in a hue of its own, a board with no rectangle on it.
  void ShowNoRectangle() {
    Display* display = QtDisplay();
    const auto window = static_cast<Window>(winId());
    const testing::TBoardColors colors = testing::NoRectangle();
    std::vector<std::uint32_t> pixels(400 * 400);
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 400; ++x)
        pixels[y * 400 + x] =
            ArgbFromColor(colors(std::min(x / 39 + 1, GridSize), std::min(y / 39 + 1, GridSize)));
    const int screen = DefaultScreen(display);
    XImage* image =
        XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                     ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), 400, 400, 32, 0);
    const Pixmap pixmap = XCreatePixmap(display, window, 400, 400, DefaultDepth(display, screen));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, 400, 400);
    XFreeGC(display, gc);
    image->data = nullptr;  // the pixels belong to the vector
    XDestroyImage(image);
    XSetWindowBackgroundPixmap(display, window, pixmap);
    XFreePixmap(display, pixmap);
    XClearWindow(display, window);
    XSync(display, False);
  }

 protected:
  QPaintEngine* paintEngine() const override { return nullptr; }
  void paintEvent(QPaintEvent*) override {}
  void mousePressEvent(QMouseEvent* event) override {
    Clicks.push_back(event->position().toPoint());
    if (Clicks.size() == 4) ShowColor(0xA0A0A0);
  }
};

// How long the window and the server are given to settle.
constexpr int SettleMs = 3000;

bool WaitFor(const std::function<bool()>& condition, int patienceMs = SettleMs) {
  return testing::WaitFor(condition, patienceMs);
}

// A hand on the mouse and the window that acts from a thread of its own, on a
// connection of its own, while the run keeps the program's thread busy: once
// the pointer has reached `where` (the first click of a move has landed), it
// lets that click finish, then does `act`.
class TWatchingHand {
 public:
  TWatchingHand(QPoint where, std::function<void(Display*)> act)
      : FThread([this, where, act = std::move(act)] {
          Display* display = XOpenDisplay(nullptr);
          if (!display) return;
          while (!FQuit) {
            Window root = 0;
            Window child = 0;
            int x = 0;
            int y = 0;
            int wx = 0;
            int wy = 0;
            unsigned buttons = 0;
            XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy,
                          &buttons);
            if (QPoint(x, y) == where) {
              std::this_thread::sleep_for(std::chrono::milliseconds(50));
              // Marked first: what the act brings about may end the run, and
              // the test reads the mark, before this thread runs again.
              FActed = true;
              act(display);
              XSync(display, False);
              break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          XCloseDisplay(display);
        }) {}
  ~TWatchingHand() {
    FQuit = true;
    FThread.join();
  }
  bool Acted() const { return FActed; }

 private:
  std::atomic<bool> FQuit{false};
  std::atomic<bool> FActed{false};
  std::thread FThread;
};

// What a window manager sends when the user closes a window.
void SendClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
}

bool HaveWindowManager() { return qEnvironmentVariableIsSet("TILEPLAYER_TEST_WM"); }

// The player's window and a board exactly under its picture area, as the user
// lines them up, on a real X server.
class RealRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Board = TBoard{};
    FForm = std::make_unique<TForm1>(MakeDesktopServices());
    FForm->show();
    ASSERT_TRUE(WaitFor([&] { return IsShownByServer(*FForm).value_or(false); }));
    FImageOrigin = *ClientOriginOnScreen(*FForm);
    FBoardWindow.move(FImageOrigin);
    FBoardWindow.show();
    ASSERT_TRUE(WaitFor([&] { return IsShownByServer(FBoardWindow).value_or(false); }));
    FBoardWindow.ShowColor(0x0000FF);
    for (int attempt = 0; attempt < 5 && ClientOriginOnScreen(FBoardWindow) != FImageOrigin;
         ++attempt) {
      FBoardWindow.move(FBoardWindow.pos() + FImageOrigin - *ClientOriginOnScreen(FBoardWindow));
      WaitFor([&] { return ClientOriginOnScreen(FBoardWindow) == FImageOrigin; });
    }
    ASSERT_EQ(ClientOriginOnScreen(FBoardWindow), FImageOrigin);
    FForm->raise();
    FForm->activateWindow();
    ASSERT_TRUE(WaitFor([] { return true; }));
  }

  // Brings the window back after a run, as the user does from the task bar,
  // and waits until it lies where it was.
  void BringBack() {
    if (HaveWindowManager()) {
      Display* display = QtDisplay();
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = static_cast<Window>(FForm->winId());
      event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = 2;  // asked for by a task bar
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, DefaultRootWindow(display), False,
                 SubstructureRedirectMask | SubstructureNotifyMask, &event);
      XFlush(display);
    }
    ASSERT_TRUE(WaitFor([&] {
      return IsShownByServer(*FForm).value_or(false) &&
             ClientOriginOnScreen(*FForm) == FImageOrigin;
    }));
    ASSERT_TRUE(WaitFor([] { return true; }, 200));
  }

  // Where the pointer goes to press Go.
  QPoint GoOnScreen() const {
    return *ClientOriginOnScreen(*FForm) + FForm->Button1->geometry().center();
  }
  // Where the first click of a move on the whole board lands.
  QPoint FirstCorner() const { return FImageOrigin + QPoint(19, 19); }

  QStringList LogLines() const { return FForm->Memo1->toPlainText().split('\n'); }

  std::unique_ptr<TForm1> FForm;
  TBoardWindow FBoardWindow;
  QPoint FImageOrigin;
  // The user's own hand on the mouse.
  TXTestMouse FHand;
};

TEST_F(RealRunTest, PlaysOneMoveOnABoardUnderThePictureAreaThenStops) {
  FForm->Button1Click();

  const std::vector<QPoint> corners{{19, 19}, {370, 19}, {19, 370}, {370, 370}};
  EXPECT_EQ(FBoardWindow.Clicks, corners);
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 21) << FForm->Memo1->toPlainText().toStdString();
  EXPECT_EQ(lines[0], " 67 67 67 67 67 67 67 67 67 67");
  EXPECT_EQ(lines[10], "1 1 10 10");
  EXPECT_EQ(lines[20], " 0 0 0 0 0 0 0 0 0 0");
  // The captured picture is the board's, with the sampled pixels whitened.
  const QImage& picture = FForm->Image1->Picture();
  EXPECT_EQ(picture.pixel(19, 19), 0xFFFFFFFFu);
  EXPECT_EQ(picture.pixel(20, 19), 0xFFA0A0A0u);

  // With a window manager the window stays minimised; without one it was
  // hidden for the run and comes back.
  QApplication::processEvents();
  if (HaveWindowManager()) {
    EXPECT_TRUE(WaitFor([&] { return !IsShownByServer(*FForm).value_or(true); }));
  } else {
    EXPECT_TRUE(WaitFor([&] { return IsShownByServer(*FForm).value_or(false); }));
  }
}

TEST_F(RealRunTest, PlaysTwoGamesInOneSessionEachStartedByARealClickOnGo) {
  for (int game = 1; game <= 2; ++game) {
    SCOPED_TRACE("game " + std::to_string(game));
    FBoardWindow.Clicks.clear();
    FBoardWindow.ShowColor(0x0000FF);
    // The press is handled, and the whole run played, inside the wait.
    FHand.ClickAt(GoOnScreen().x(), GoOnScreen().y());
    EXPECT_TRUE(WaitFor([&] { return FBoardWindow.Clicks.size() >= 4; }));
    EXPECT_EQ(FBoardWindow.Clicks.size(), 4u);
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 21 * game) << FForm->Memo1->toPlainText().toStdString();
    EXPECT_EQ(lines.back(), " 0 0 0 0 0 0 0 0 0 0");
    BringBack();
  }
}

TEST_F(RealRunTest, PointerMovedDuringAMoveStopsTheRunBeforeItsNextClick) {
  const QPoint away = FImageOrigin + QPoint(600, 300);
  TWatchingHand hand(FirstCorner(), [away](Display* display) {
    XTestFakeMotionEvent(display, DefaultScreen(display), away.x(), away.y(), CurrentTime);
  });
  FForm->Button1Click();
  EXPECT_TRUE(hand.Acted());
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(FBoardWindow.Clicks, std::vector<QPoint>{QPoint(19, 19)});
  EXPECT_EQ(LogLines().back(), PointerMovedText);
}

TEST_F(RealRunTest, AGameThatRepaintsSlowlyAfterTheWindowLeftIsPlayedInBothPaces) {
  // The fixture's board gives way to a game that shows a blank, grey board for
  // 700 ms after the player's window has uncovered it: longer than the wait
  // after minimising.
  FBoardWindow.hide();
  for (const bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "fast" : "steady");
    testing::TSlowBoardWindow game(FImageOrigin.x(), FImageOrigin.y(), 700);
    ASSERT_NE(game.Id(), 0u);
    const auto gameOrigin = [&] {
      const auto origin = tileplayer::ClientOriginOnScreen(QtDisplay(), game.Id());
      return origin ? std::optional<QPoint>(QPoint(origin->X, origin->Y)) : std::nullopt;
    };
    // A window manager shows the window only once it has framed it, which
    // moves its inside below the title bar: a place read before then is stale.
    ASSERT_TRUE(WaitFor([&] {
      return tileplayer::IsShownByServer(QtDisplay(), game.Id()).value_or(false) &&
             gameOrigin().has_value();
    }));
    QPoint requested = FImageOrigin;
    for (int attempt = 0; attempt < 5 && gameOrigin() != FImageOrigin; ++attempt) {
      requested += FImageOrigin - *gameOrigin();
      XMoveWindow(QtDisplay(), game.Id(), requested.x(), requested.y());
      XFlush(QtDisplay());
      WaitFor([&] { return gameOrigin() == FImageOrigin; });
    }
    ASSERT_EQ(gameOrigin(), FImageOrigin);
    ASSERT_TRUE(WaitFor([&] { return game.BoardPaints() >= 1; }));
    FForm->raise();
    FForm->activateWindow();
    // Time for the window manager to raise it.
    WaitFor([] { return false; }, 300);
    const int paintsBefore = game.BoardPaints();
    FForm->Memo1->clear();
    FForm->PlayFast1->setChecked(fast);

    FForm->Button1Click();
    // The window lay over the game, which repainted the board once uncovered.
    EXPECT_EQ(game.BoardPaints(), paintsBefore + 1);
    EXPECT_EQ(game.Presses(), 4);
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), fast ? 22 : 21) << FForm->Memo1->toPlainText().toStdString();
    EXPECT_EQ(lines[fast ? 1 : 0], " 67 67 67 67 67 67 67 67 67 67");
    EXPECT_EQ(lines[fast ? 11 : 10], "1 1 10 10");
    EXPECT_EQ(lines.back(), " 0 0 0 0 0 0 0 0 0 0");
    BringBack();
  }
}

// How the program's event loop came to an end.
enum class TLoopEnd { Done, ByItself, Watchdog };

// Runs the program's own event loop, as the user meets it, until `done` says so,
// the program quits by itself, or a minute has passed; `step` runs every 50 ms
// inside whatever loop runs, the run's waits and messages included.
TLoopEnd RunProgram(const std::function<void()>& step, const std::function<bool()>& done) {
  TLoopEnd end = TLoopEnd::ByItself;
  QTimer steps;
  QObject::connect(&steps, &QTimer::timeout, [&] {
    step();
    if (end == TLoopEnd::ByItself && done()) {
      end = TLoopEnd::Done;
      QApplication::quit();
    }
  });
  steps.start(50);
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    end = TLoopEnd::Watchdog;
    QApplication::quit();
  });
  watchdog.start(60000);
  QApplication::exec();
  return end;
}

TEST_F(RealRunTest, EveryNotFoundBoxWaitsForTheUserWhoseClickOnOkIsNoStop) {
  FBoardWindow.ShowNoRectangle();
  FHand.ClickAt(GoOnScreen().x(), GoOnScreen().y());
  // Two boxes, each answered with a click on OK after a second; then the board
  // has a rectangle, and the run plays it out.
  int boxesAnswered = 0;
  bool boxClosedByItself = false;
  QMessageBox* box = nullptr;
  std::chrono::steady_clock::time_point shownAt;
  const auto step = [&] {
    auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && modal != box) {
      boxClosedByItself = true;
      box = nullptr;
    }
    if (!box && modal && IsShownByServer(*modal).value_or(false) && boxesAnswered < 2) {
      box = modal;
      shownAt = std::chrono::steady_clock::now();
    }
    if (box && std::chrono::steady_clock::now() - shownAt > std::chrono::seconds(1)) {
      if (++boxesAnswered == 2) FBoardWindow.ShowColor(0x0000FF);
      const QPoint ok = *ClientOriginOnScreen(*box) +
                        box->button(QMessageBox::Ok)->mapTo(box, QPoint(0, 0)) +
                        box->button(QMessageBox::Ok)->rect().center();
      box = nullptr;
      FHand.ClickAt(ok.x(), ok.y());
    }
    // Whatever went wrong, the board turns grey in the end so that the run ends.
    if (boxClosedByItself) FBoardWindow.ShowColor(0xA0A0A0);
  };
  EXPECT_EQ(RunProgram(step, [&] { return FBoardWindow.Clicks.size() >= 4; }), TLoopEnd::Done)
      << "the program quit under the run";
  EXPECT_FALSE(boxClosedByItself);
  EXPECT_EQ(boxesAnswered, 2);
  EXPECT_EQ(FBoardWindow.Clicks.size(), 4u);
  EXPECT_FALSE(LogLines().contains(PointerMovedText));
}

TEST_F(RealRunTest, CloseDuringAMoveStopsItsClicksAndEndsTheProgramAfterTheRun) {
  const auto window = static_cast<Window>(FForm->winId());
  TWatchingHand hand(FirstCorner(), [window](Display* display) { SendClose(display, window); });
  FHand.ClickAt(GoOnScreen().x(), GoOnScreen().y());
  EXPECT_EQ(RunProgram([] {}, [] { return false; }), TLoopEnd::ByItself);
  EXPECT_TRUE(hand.Acted());
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(FBoardWindow.Clicks, std::vector<QPoint>{QPoint(19, 19)});
  EXPECT_FALSE(IsShownByServer(*FForm).value_or(false));
}

}  // namespace
}  // namespace tileplayer

int main(int argc, char** argv) {
  // The watching hand talks to the server from a thread of its own.
  XInitThreads();
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
