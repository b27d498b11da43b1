// Find the board on a real X server: the demo game, another process, shows its
// board somewhere; the window, elsewhere, is pressed Ctrl+F or chosen "Find the
// board" from its picture area's menu, or the player is started with
// --find-board. Runs with and without a window manager, at 16 and 24 bits and
// under QT_SCALE_FACTOR=2: the picture area must end up on the board to the
// device pixel, as the server sees it. A game drawn at the desktop's scale is
// found too, and Go plays it where it is.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "board_finder.h"
#include "board_scale.h"
#include "desktop_services.h"
#include "form_layout.h"
#include "main_window.h"
#include "test_program.h"
#include "window_queries.h"
#include "x_display.h"
#include "xtest_mouse.h"

// Xlib comes after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tileplayer {
namespace {

using testing::TProgram;
using testing::WaitFor;

Display* QtDisplay() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

std::optional<QPoint> ClientOriginOnScreen(const QWidget& widget) {
  const auto origin = tileplayer::ClientOriginOnScreen(QtDisplay(), widget.window()->winId());
  if (!origin) return std::nullopt;
  return QPoint(origin->X, origin->Y);
}
bool IsShownByServer(const QWidget& widget) {
  return tileplayer::IsShownByServer(QtDisplay(), widget.window()->winId()).value_or(false);
}

// The windows of process `pid` that the window manager manages: Qt's own
// unmapped windows of the same title are left out.
std::vector<Window> ManagedWindowsOf(Display* display, pid_t pid) {
  const auto property = [&](Window window, const char* name) {
    std::vector<unsigned long> values;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      values.assign(longs, longs + count);
    }
    if (data != nullptr) XFree(data);
    return values;
  };
  std::vector<Window> windows;
  for (const unsigned long window : property(DefaultRootWindow(display), "_NET_CLIENT_LIST")) {
    const std::vector<unsigned long> owner = property(window, "_NET_WM_PID");
    if (!owner.empty() && owner.front() == static_cast<unsigned long>(pid))
      windows.push_back(window);
  }
  return windows;
}

// Where the client area of the one window of process `pid` lies once it has
// stayed there half a second.
std::optional<QPoint> SettledClientOrigin(pid_t pid) {
  std::optional<QPoint> last;
  int restedMs = 0;
  const bool settled = WaitFor([&] {
    const std::vector<Window> windows = ManagedWindowsOf(QtDisplay(), pid);
    std::optional<QPoint> now;
    if (windows.size() == 1)
      if (const auto origin = tileplayer::ClientOriginOnScreen(QtDisplay(), windows.front()))
        now = QPoint(origin->X, origin->Y);
    restedMs = now && now == last ? restedMs + 10 : 0;
    last = now;
    return restedMs >= 500;
  });
  return settled ? last : std::nullopt;
}
// The demo game with its board at `corner`, or where the window manager let it
// be; returns where that is, as the server has it once the window manager is
// done with the window: under load one may still move it after the game has
// named its place. It ends after `moves` good moves. A `scaled` game draws its
// board at the desktop's scale, as the player's own window is drawn.
std::optional<QPoint> StartGame(std::optional<TProgram>& game, QPoint corner, int moves = 8,
                                bool scaled = false) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  QStringList arguments{"--seed",  "5",
                        "--moves", QString::number(moves),
                        "--at",    QString("%1,%2").arg(corner.x()).arg(corner.y())};
  if (scaled)
    arguments << "--scaled";
  else
    // The game's board is 400 device pixels whatever scale the player runs at.
    environment.remove("QT_SCALE_FACTOR");
  game.emplace(TILEGAME_PATH, arguments, environment);
  const std::optional<QString> line = game->WaitForLine("board at ");
  if (!line) return std::nullopt;
  if (HasWindowManager(TXDisplay(""))) return SettledClientOrigin(static_cast<pid_t>(game->Pid()));
  const QStringList words = line->split(' ');
  return QPoint(words.value(2).toInt(), words.value(3).toInt());
}

QPoint ImageOffset() { return QPoint(Image1Layout.Left, Image1Layout.Top); }

// The player's window, shown where its stored layout puts it.
class FindBoardTest : public ::testing::Test {
 protected:
  // The screen point of Go's centre, where the window manager has the window now.
  QPoint GoCenter() {
    return *ClientOriginOnScreen(*FForm) + QPoint(Button1Layout.Left + Button1Layout.Width / 2,
                                                  Button1Layout.Top + Button1Layout.Height / 2);
  }
  // The window's services: the real ones, unless a test needs its own.
  virtual TFormServices Services() { return MakeDesktopServices(); }

  void SetUp() override {
    FForm = std::make_unique<TForm1>(Services());
    FForm->show();
    ASSERT_TRUE(WaitFor([&] { return IsShownByServer(*FForm); }));
    // Settled: the window manager places and frames a window in more than one step.
    WaitFor([] { return false; }, 300);
    FBefore = *ClientOriginOnScreen(*FForm);
    ASSERT_NO_FATAL_FAILURE(Activate());
  }

  // Gives the window the keyboard, as the user's click on it does; the game
  // took it when it showed up. A window manager that keeps programs from
  // taking the focus (KWin) gives it on a click into the log.
  void Activate() {
    FForm->raise();
    FForm->activateWindow();
    const auto window = static_cast<Window>(FForm->winId());
    const auto active = [&] {
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(QtDisplay(), &focus, &revert);
      return focus == window && QApplication::activeWindow() == FForm.get();
    };
    if (WaitFor(active, 1500)) return;
    const QPoint log =
        *ClientOriginOnScreen(*FForm) +
        QPoint(Memo1Layout.Left + Memo1Layout.Width / 2, Memo1Layout.Top + Memo1Layout.Height / 2);
    FHand.ClickAt(log.x(), log.y());
    ASSERT_TRUE(WaitFor(active));
  }

  // Presses Ctrl+F on the keyboard, as the user does with the window active.
  void PressControlF() {
    Display* display = QtDisplay();
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode f = XKeysymToKeycode(display, XK_f);
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    XTestFakeKeyEvent(display, f, True, CurrentTime);
    XTestFakeKeyEvent(display, f, False, CurrentTime);
    XTestFakeKeyEvent(display, control, False, CurrentTime);
    XFlush(display);
  }

  // Chooses "Find the board" from the picture area's menu with the mouse. The
  // menu runs an event loop of its own, so the hand that picks the item is a
  // timer that fires inside it. Returns what the menu offered, in its order.
  QList<QAction*> ChooseFromMenu() {
    QList<QAction*> offered;
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr || !IsShownByServer(*menu)) return;
      hand.stop();
      offered = menu->actions();
      const QPoint item =
          *ClientOriginOnScreen(*menu) +
          menu->actionGeometry(FForm->FindBoard1).center() * menu->devicePixelRatioF();
      FHand.ClickAt(item.x(), item.y());
    });
    hand.start(50);
    const QPoint inside = *ClientOriginOnScreen(*FForm) + ImageOffset() + QPoint(200, 200);
    Display* display = QtDisplay();
    XTestFakeMotionEvent(display, DefaultScreen(display), inside.x(), inside.y(), CurrentTime);
    XTestFakeButtonEvent(display, 3, True, CurrentTime);
    XTestFakeButtonEvent(display, 3, False, CurrentTime);
    XFlush(display);
    WaitFor([&] { return !offered.isEmpty(); });
    hand.stop();
    return offered;
  }

  QStringList LogLines() const { return FForm->Memo1->toPlainText().split('\n'); }
  bool Logged(const QString& line) const { return LogLines().contains(line); }
  // The line the log gets for a board found with its corner at `corner`.
  static QString FoundLine(const QPoint& corner) {
    return QString::fromStdString(BoardAtLine(corner.x(), corner.y()));
  }
  // Presses Ctrl+F and waits until the log says the board at `corner` was found.
  void FindByControlF(const QPoint& corner) {
    PressControlF();
    ASSERT_TRUE(WaitFor([&] { return Logged(FoundLine(corner)); }))
        << FForm->Memo1->toPlainText().toStdString();
  }
  // Presses Go with the mouse and expects the run to play `game` to its end,
  // `goodMoves` good moves and no failed one.
  void ExpectGoPlaysItToTheEnd(TProgram& game, int goodMoves) {
    FHand.ClickAt(GoCenter().x(), GoCenter().y());
    ASSERT_TRUE(WaitFor([&] { return game.HasLine("game over "); }, 60000))
        << game.Output().toStdString() << FForm->Memo1->toPlainText().toStdString();
    EXPECT_TRUE(game.HasLine(QString("game over good %1 failed 0").arg(goodMoves)))
        << game.Output().toStdString();
    EXPECT_FALSE(game.HasLine("move failed")) << game.Output().toStdString();
  }

  std::unique_ptr<TForm1> FForm;
  QPoint FBefore;
  TXTestMouse FHand;
};

// Where the game shows its board: under the window, or clear of it.
struct TPlace {
  const char* Name;
  QPoint Corner;
};
void PrintTo(const TPlace& place, std::ostream* out) { *out << place.Name; }

class FindBoardAtTest : public FindBoardTest, public ::testing::WithParamInterface<TPlace> {};

TEST_P(FindBoardAtTest, ControlFLaysThePictureAreaOnTheBoardToThePixel) {
  std::optional<TProgram> game;
  const std::optional<QPoint> corner = StartGame(game, GetParam().Corner);
  ASSERT_TRUE(corner) << "the game never placed its board";
  ASSERT_NO_FATAL_FAILURE(Activate());

  ASSERT_NO_FATAL_FAILURE(FindByControlF(*corner));
  EXPECT_EQ(LogLines().back(), FoundLine(*corner));
  EXPECT_TRUE(IsShownByServer(*FForm));
  EXPECT_EQ(*ClientOriginOnScreen(*FForm) + ImageOffset(), *corner);
  // And it stays there: nothing the window manager or Qt does later moves it.
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(*ClientOriginOnScreen(*FForm) + ImageOffset(), *corner);
}

// Each leaves Go on a 1280 x 1024 screen with the picture area on the board.
INSTANTIATE_TEST_SUITE_P(Places, FindBoardAtTest,
                         ::testing::Values(TPlace{"UnderTheWindow", {333, 217}},
                                           TPlace{"ClearOfTheWindow", {641, 583}},
                                           TPlace{"NearTheTopLeft", {57, 70}}),
                         [](const ::testing::TestParamInfo<TPlace>& param) {
                           return std::string(param.param.Name);
                         });

TEST_F(FindBoardTest, TheMenuOfThePictureAreaFindsTheBoardToo) {
  std::optional<TProgram> game;
  const std::optional<QPoint> corner = StartGame(game, {602, 301});
  ASSERT_TRUE(corner) << "the game never placed its board";
  ASSERT_NO_FATAL_FAILURE(Activate());

  EXPECT_EQ(ChooseFromMenu(), (QList<QAction*>{FForm->FindBoard1, FForm->PlayFast1}));
  EXPECT_EQ(FForm->FindBoard1->text().toStdString(), FindBoard1Caption);
  ASSERT_TRUE(WaitFor([&] { return Logged(FoundLine(*corner)); }))
      << FForm->Memo1->toPlainText().toStdString();
  EXPECT_EQ(*ClientOriginOnScreen(*FForm) + ImageOffset(), *corner);
}

TEST_F(FindBoardTest, NoBoardOnTheScreenLeavesTheWindowWhereItWas) {
  PressControlF();
  ASSERT_TRUE(WaitFor([&] { return Logged(NoBoardFoundText); }))
      << FForm->Memo1->toPlainText().toStdString();
  EXPECT_EQ(LogLines().back(), NoBoardFoundText);
  // A window manager may take a while to bring it back, animated.
  EXPECT_TRUE(WaitFor(
      [&] { return IsShownByServer(*FForm) && ClientOriginOnScreen(*FForm) == FBefore; }, 3000))
      << "it lies at " << ClientOriginOnScreen(*FForm)->x() << ' '
      << ClientOriginOnScreen(*FForm)->y();
}

// Go plays the board found: under the picture area, or at the screen's right
// edge, where the window would leave Go off the screen, where it was found.
class FindBoardPlayTest : public FindBoardTest, public ::testing::WithParamInterface<TPlace> {};

TEST_P(FindBoardPlayTest, TheFoundBoardIsPlayedByGo) {
  std::optional<TProgram> game;
  const std::optional<QPoint> corner = StartGame(game, GetParam().Corner);
  ASSERT_TRUE(corner) << "the game never placed its board";
  FForm->FindBoard1->trigger();
  const QString found = FoundLine(*corner);
  ASSERT_TRUE(LogLines().contains(found)) << FForm->Memo1->toPlainText().toStdString();
  const bool onBoard = corner->x() + Button1Layout.Left + Button1Layout.Width <=
                       DisplayWidth(QtDisplay(), DefaultScreen(QtDisplay()));
  if (onBoard) {
    EXPECT_EQ(LogLines().back(), found);
    EXPECT_EQ(*ClientOriginOnScreen(*FForm) + ImageOffset(), *corner);
  } else {
    EXPECT_EQ(LogLines().back(), PlayWhereFoundText);
    EXPECT_EQ(*ClientOriginOnScreen(*FForm), FBefore);
  }
  // Go plays a good move on the game's board; once the game has seen it, the
  // user takes the mouse back, which ends the run in its wait.
  bool moved = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (moved || !game->HasLine("move ")) return;
    moved = true;
    Display* display = QtDisplay();
    XTestFakeMotionEvent(display, DefaultScreen(display), 5, 5, CurrentTime);
    XFlush(display);
  });
  watch.start(50);
  FForm->Button1Click();
  EXPECT_TRUE(moved);
  EXPECT_TRUE(game->HasLine("move ok ")) << game->Output().toStdString();
  EXPECT_FALSE(game->HasLine("move failed")) << game->Output().toStdString();
  EXPECT_EQ(LogLines().back(), PointerMovedText);
}

INSTANTIATE_TEST_SUITE_P(Places, FindBoardPlayTest,
                         ::testing::Values(TPlace{"UnderTheWindow", {601, 411}},
                                           TPlace{"AtTheRightEdge", {880, 411}}),
                         [](const ::testing::TestParamInfo<TPlace>& param) {
                           return std::string(param.param.Name);
                         });

// A game at the edge of the screen, in every window manager the tests run
// under: where it lies relative to the screen's right and bottom edges (a
// negative coordinate counts from that edge), and whether Go plays it to its
// end. Its tiles are on the screen in every case, though its square may reach
// up to ten pixels past the edge; the window manager may keep it from there.
struct TEdgePlace {
  const char* Name;
  QPoint FromEdges;
  bool PlayToTheEnd;
};
void PrintTo(const TEdgePlace& place, std::ostream* out) { *out << place.Name; }

class FindBoardAtTheEdgeTest : public FindBoardTest,
                               public ::testing::WithParamInterface<TEdgePlace> {
 protected:
  // The screen's part that no panel covers, in device pixels.
  QRect WorkArea() const {
    const QRect logical = QGuiApplication::primaryScreen()->availableGeometry();
    const qreal scale = FForm->devicePixelRatioF();
    return QRect((QPointF(logical.topLeft()) * scale).toPoint(),
                 (QSizeF(logical.size()) * scale).toSize());
  }
  static QRect ScreenRect() {
    Display* display = QtDisplay();
    return QRect(0, 0, DisplayWidth(display, DefaultScreen(display)),
                 DisplayHeight(display, DefaultScreen(display)));
  }
};

TEST_P(FindBoardAtTheEdgeTest, ControlFFindsTheBoardExactlyKeepsGoOnTheScreenAndGoPlaysIt) {
  const QRect screen = ScreenRect();
  // Counted from the edges of what panels leave of the screen (fluxbox's
  // toolbar, icewm's task bar): the tiles must be in sight.
  const QRect area = WorkArea();
  const QPoint from = GetParam().FromEdges;
  const QPoint wanted(from.x() < 0 ? area.right() + 1 + from.x() : from.x(),
                      from.y() < 0 ? area.bottom() + 1 + from.y() : from.y());
  std::optional<TProgram> game;
  const std::optional<QPoint> corner = StartGame(game, wanted, 2);
  ASSERT_TRUE(corner) << "the game never placed its board";
  ASSERT_NO_FATAL_FAILURE(Activate());

  ASSERT_NO_FATAL_FAILURE(FindByControlF(*corner));
  // Laid on the board, or else one line says that Go plays it where it is.
  WaitFor([] { return false; }, 500);
  const QStringList lines = LogLines();
  const qsizetype at = lines.indexOf(FoundLine(*corner));
  const bool onBoard = *ClientOriginOnScreen(*FForm) + ImageOffset() == *corner;
  if (onBoard) {
    EXPECT_EQ(lines.size(), at + 1) << FForm->Memo1->toPlainText().toStdString();
  } else {
    ASSERT_EQ(lines.size(), at + 2) << FForm->Memo1->toPlainText().toStdString();
    EXPECT_TRUE(lines.back() == PlayWhereFoundText ||
                lines.back().endsWith("; Go plays the board where it was found."))
        << lines.back().toStdString();
  }
  EXPECT_TRUE(IsShownByServer(*FForm));
  const QRect go(GoCenter() - QPoint(Button1Layout.Width / 2, Button1Layout.Height / 2),
                 QSize(Button1Layout.Width, Button1Layout.Height));
  EXPECT_TRUE(screen.contains(go)) << "Go lies at " << go.x() << ',' << go.y();
  if (!GetParam().PlayToTheEnd) return;

  // The user presses Go with the mouse; the run plays the game to its end.
  ExpectGoPlaysItToTheEnd(*game, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, FindBoardAtTheEdgeTest,
    ::testing::Values(TEdgePlace{"AtTheRightEdge", {-400, 300}, true},
                      TEdgePlace{"OnePixelPastTheRightEdge", {-399, 300}, false},
                      TEdgePlace{"TwoPixelsPastTheRightEdge", {-398, 300}, false},
                      TEdgePlace{"TenPixelsPastTheRightEdge", {-390, 300}, false},
                      TEdgePlace{"OnePixelInsideTheRightEdge", {-401, 300}, false},
                      TEdgePlace{"TenPixelsInsideTheRightEdge", {-410, 300}, false},
                      TEdgePlace{"FivePixelsPastTheBottomEdge", {300, -395}, false},
                      TEdgePlace{"InTheBottomRightCorner", {-400, -400}, true}),
    [](const ::testing::TestParamInfo<TEdgePlace>& param) {
      return std::string(param.param.Name);
    });

// A game drawn at the desktop's scale s, as games that honour it are: its board
// is 400 x s device pixels, more than the picture area covers, so Ctrl+F plays
// it where it is, and Go plays it to its end. Where it lies: clear of the
// window, under it, or at the screen's right edge (a negative x counts from
// there); run at 1.25, 1.5 and 2, by QT_SCALE_FACTOR or by Xft.dpi.
class ScaledGameTest : public FindBoardTest, public ::testing::WithParamInterface<TPlace> {};

TEST_P(ScaledGameTest, ControlFFindsItAndGoPlaysItToTheEndWithNoFailedMove) {
  const double scale = FForm->devicePixelRatioF();
  ASSERT_NE(scale, 1) << "run this test on a scaled desktop";
  const int side = ScaledCaptureSize(scale);
  const QPoint from = GetParam().Corner;
  const QPoint wanted(
      from.x() < 0 ? DisplayWidth(QtDisplay(), DefaultScreen(QtDisplay())) - side : from.x(),
      from.y());
  std::optional<TProgram> game;
  const std::optional<QPoint> corner = StartGame(game, wanted, 3, true);
  ASSERT_TRUE(corner) << "the game never placed its board";
  ASSERT_NO_FATAL_FAILURE(Activate());

  ASSERT_NO_FATAL_FAILURE(FindByControlF(*corner));
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(LogLines().back().toStdString(), ScaledBoardLine(scale));
  EXPECT_EQ(*ClientOriginOnScreen(*FForm), FBefore);

  ExpectGoPlaysItToTheEnd(*game, 3);
}

INSTANTIATE_TEST_SUITE_P(ScaledGames, ScaledGameTest,
                         ::testing::Values(TPlace{"ClearOfTheWindow", {430, 200}},
                                           TPlace{"UnderTheWindow", {150, 100}},
                                           TPlace{"AtTheRightEdge", {-1, 180}}),
                         [](const ::testing::TestParamInfo<TPlace>& param) {
                           return std::string(param.param.Name);
                         });

// The real screen, which has the user close the window as the find begins to
// read it, the slowest step of a find and one without a wait.
class TClosingScreen final : public TScreenSource {
 public:
  TClosingScreen(std::unique_ptr<TScreenSource> screen, std::function<void()> close)
      : FScreen(std::move(screen)), FClose(std::move(close)) {}
  int Width() const override { return FScreen->Width(); }
  int Height() const override { return FScreen->Height(); }
  TPoint Origin() const override { return FScreen->Origin(); }
  void Capture(const TRect& source) override {
    if (FClose) std::exchange(FClose, nullptr)();
    FScreen->Capture(source);
  }
  std::uint32_t CapturedPixel(int x, int y) const override { return FScreen->CapturedPixel(x, y); }
  void CopyCaptured(std::uint32_t* destination, int stride) const override {
    FScreen->CopyCaptured(destination, stride);
  }

 private:
  std::unique_ptr<TScreenSource> FScreen;
  std::function<void()> FClose;
};

// How the close reaches the program: as the WM_DELETE_WINDOW message a window
// manager sends, or as a task bar's _NET_CLOSE_WINDOW through the window
// manager, which then sends that message in its own time.
enum class TCloseWay { Message, ThroughWindowManager };
void PrintTo(TCloseWay way, std::ostream* out) {
  *out << (way == TCloseWay::Message ? "Message" : "ThroughWindowManager");
}

// Sends the close from a connection of its own, as another program does.
void SendClose(Window window, TCloseWay way) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  ASSERT_NE(display, nullptr);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.format = 32;
  if (way == TCloseWay::ThroughWindowManager) {
    event.xclient.message_type = XInternAtom(display.get(), "_NET_CLOSE_WINDOW", False);
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // asked for by a task bar
    XSendEvent(display.get(), DefaultRootWindow(display.get()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display.get(), window, False, NoEventMask, &event);
  }
  XSync(display.get(), False);
}

class CloseDuringFindTest : public FindBoardTest, public ::testing::WithParamInterface<TCloseWay> {
 protected:
  TFormServices Services() override {
    TFormServices services = MakeDesktopServices();
    services.CreateDesktopCanvas = [this, create = std::move(services.CreateDesktopCanvas)] {
      return std::make_unique<TClosingScreen>(create(), [this] {
        SendClose(static_cast<Window>(FForm->winId()), GetParam());
        // Fetched onto the player's own connection, though not yet handled:
        // the message is there before the screen has been read.
        if (GetParam() == TCloseWay::Message) XSync(QtDisplay(), False);
      });
    };
    return services;
  }
};

TEST_P(CloseDuringFindTest, EndsTheFindWithNothingLoggedAndTheWindowNotShownOnTheBoard) {
  if (GetParam() == TCloseWay::ThroughWindowManager &&
      !qEnvironmentVariableIsSet("TILEPLAYER_TEST_WM"))
    GTEST_SKIP() << "no window manager runs to take _NET_CLOSE_WINDOW";
  std::optional<TProgram> game;
  const std::optional<QPoint> corner = StartGame(game, {600, 300});
  ASSERT_TRUE(corner) << "the game never placed its board";
  ASSERT_NO_FATAL_FAILURE(Activate());

  FForm->FindBoard1->trigger();
  EXPECT_EQ(FForm->Memo1->toPlainText().toStdString(), "");
  // Nothing shows the window again. A window manager that was slow to pass
  // the close on may have seen the window moved while it was away; one that
  // was handed the close may put it back a pixel off as it lets it go.
  EXPECT_FALSE(WaitFor([&] { return IsShownByServer(*FForm); }, 500));
  if (GetParam() == TCloseWay::Message) {
    const QPoint origin = *ClientOriginOnScreen(*FForm);
    EXPECT_NE(origin + ImageOffset(), *corner);
    if (!qEnvironmentVariableIsSet("TILEPLAYER_TEST_WM")) {
      EXPECT_EQ(origin, FBefore);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringFindTest,
                         ::testing::Values(TCloseWay::Message, TCloseWay::ThroughWindowManager),
                         [](const ::testing::TestParamInfo<TCloseWay>& param) {
                           return param.param == TCloseWay::Message
                                      ? std::string("Message")
                                      : std::string("ThroughWindowManager");
                         });

// The player started with --find-board, as the demo starts it.
TEST(FindBoardAtStart, ThePlayerFindsTheBoardOnceItsWindowIsShown) {
  std::optional<TProgram> game;
  const std::optional<QPoint> corner = StartGame(game, {389, 455});
  ASSERT_TRUE(corner) << "the game never placed its board";
  TProgram player(TILEPLAYER_PATH, {"--find-board"});
  const std::optional<QString> line = player.WaitForLine("board at ");
  ASSERT_TRUE(line) << player.Output().toStdString();
  EXPECT_EQ(*line, QString::fromStdString(BoardAtLine(corner->x(), corner->y())));

  TXDisplay display("");
  const std::optional<unsigned long> window =
      FindWindowByTitle(display, Form1Caption, static_cast<pid_t>(player.Pid()));
  ASSERT_TRUE(window);
  const std::optional<TPoint> origin = ClientOrigin(display, *window);
  ASSERT_TRUE(origin);
  EXPECT_EQ(QPoint(origin->X, origin->Y) + ImageOffset(), *corner);
}

}  // namespace
}  // namespace tileplayer
