// The window as a real widget, on the offscreen platform. The suite runs once at
// scale 1 and once with QT_SCALE_FACTOR=2: every check is in device pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <cmath>

#include "backend.h"
#include "board_finder.h"
#include "board_grid.h"
#include "form_layout.h"
#include "main_window.h"
#include "run_fakes.h"

namespace tileplayer {
namespace {

using namespace tileplayer::testing;

class TRecordingMessage final : public TMessage {
 public:
  void Show(const std::string& text) override { Shown.push_back(text); }
  std::vector<std::string> Shown;
};

// A window system that tells no window its place, as Wayland does.
class TPlacelessWindowSystem final : public TBackend {
 public:
  const char* Name() const override { return "placeless"; }
  const char* ToolkitPlatform() const override { return "offscreen"; }
  bool KnowsWindowPlaces() const override { return false; }
  std::string ConnectionLostText() const override { return {}; }
  std::string StartProblem() const override { return {}; }
  std::unique_ptr<TScreenSource> CreateScreen() const override { return nullptr; }
  std::unique_ptr<TMouse> CreateMouse() const override { return nullptr; }
  std::optional<TPoint> ClientOrigin(const TNativeWindow&) const override { return {}; }
  std::optional<bool> IsShown(const TNativeWindow&) const override { return {}; }
  void Sync(void*) const override {}
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(nullptr); }

  // Opens the window on fakes, asking `windowSystem` where it is when given,
  // on `screen` when given.
  void Open(std::shared_ptr<const TBackend> windowSystem,
            std::function<std::unique_ptr<TScreenSource>()> screen = nullptr) {
    FForm.reset();
    Board = TBoard{};
    TFormServices services;
    services.WindowSystem = std::move(windowSystem);
    services.CreateDesktopCanvas = [this, screen = std::move(screen)]() {
      if (screen) return screen();
      auto fake = std::make_unique<TFakeScreen>(FEvents);
      FScreen = fake.get();
      return std::unique_ptr<TScreenSource>(std::move(fake));
    };
    services.CreateMouse = [this] {
      auto mouse = std::make_unique<TFakeMouse>(FEvents);
      FMouse = mouse.get();
      return mouse;
    };
    auto clock = std::make_unique<TFakeClock>(FEvents);
    FClock = clock.get();
    services.Clock = std::move(clock);
    auto message = std::make_unique<TRecordingMessage>();
    FMessage = message.get();
    services.Message = std::move(message);
    FForm = std::make_unique<TForm1>(std::move(services));
    FForm->show();
    QApplication::processEvents();
  }

  QString LastLogLine() const { return FForm->Memo1->toPlainText().split('\n').back(); }

  // The client area as the screen shows it, one pixel per device pixel.
  QImage Grab() const {
    QImage image = FForm->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
  }

  qreal Scale() const { return FForm->devicePixelRatioF(); }
  QRect DeviceRect(const QWidget* widget) const {
    const QRect r = widget->geometry();
    return QRect(std::lround(r.x() * Scale()), std::lround(r.y() * Scale()),
                 std::lround(r.width() * Scale()), std::lround(r.height() * Scale()));
  }

  TEvents FEvents;
  TFakeScreen* FScreen = nullptr;
  TFakeMouse* FMouse = nullptr;
  TFakeClock* FClock = nullptr;
  TRecordingMessage* FMessage = nullptr;
  std::unique_ptr<TForm1> FForm;
};

TEST_F(MainWindowTest, FollowsTheStoredLayoutInDevicePixels) {
  EXPECT_EQ(Form1, FForm.get());
  // The scaled run must really be scaled, or it proves nothing.
  EXPECT_EQ(Scale(), qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2 ? 2.0 : 1.0);
  EXPECT_EQ(FForm->windowTitle(), "Form1");
  EXPECT_NEAR(FForm->windowOpacity(), 230.0 / 255.0, 0.01);
  EXPECT_NEAR(FForm->width() * Scale(), 614, 1);
  EXPECT_NEAR(FForm->height() * Scale(), 414, 1);
  EXPECT_NEAR(FForm->pos().x() * Scale(), 211, 1);
  EXPECT_NEAR(FForm->pos().y() * Scale(), 125, 1);

  struct TExpected {
    const QWidget* Control;
    QRect Rect;
  };
  const TExpected controls[] = {{FForm->Button1, QRect(406, 8, 200, 33)},
                                {FForm->Memo1, QRect(406, 47, 200, 353)}};
  for (const auto& c : controls) {
    const QRect r = DeviceRect(c.Control);
    EXPECT_NEAR(r.x(), c.Rect.x(), 1);
    EXPECT_NEAR(r.y(), c.Rect.y(), 1);
    EXPECT_NEAR(r.width(), c.Rect.width(), 1);
    EXPECT_NEAR(r.height(), c.Rect.height(), 1);
  }
  // The picture area starts at the client origin and holds all 400 device pixels.
  EXPECT_EQ(FForm->Image1->pos(), QPoint(0, 0));
  EXPECT_GE(FForm->Image1->width() * Scale(), 400);
  EXPECT_LT(FForm->Image1->width() * Scale(), 400 + Scale());
  EXPECT_EQ(FForm->Button1->text(), "Go");
  EXPECT_EQ(FForm->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(FForm->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(FForm->Memo1->maximumBlockCount(), 0);
  EXPECT_TRUE(FForm->Memo1->toPlainText().isEmpty());
}

TEST_F(MainWindowTest, MarkersInvertExactlyTheCellCenters) {
  const QImage image = Grab();
  const QRgb background = image.pixel(5, 5);
  const QRgb inverted = (~background & 0xFFFFFFu) | 0xFF000000u;
  int invertedCount = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x)
      if (image.pixel(x, y) == inverted)
        ++invertedCount;
      else
        EXPECT_EQ(image.pixel(x, y), background) << x << "," << y;
  EXPECT_EQ(invertedCount, 100 * MarkerSize * MarkerSize);
  for (int c = 1; c <= GridSize; ++c) {
    for (int r = 1; r <= GridSize; ++r) {
      const int x = CellCenter(c);
      const int y = CellCenter(r);
      EXPECT_EQ(image.pixel(x, y), inverted) << c << "," << r;
      EXPECT_EQ(image.pixel(x - 2, y - 2), inverted);
      EXPECT_EQ(image.pixel(x + 2, y + 2), inverted);
      EXPECT_EQ(image.pixel(x + 3, y), background);
    }
  }
}

TEST_F(MainWindowTest, RepaintDrawsTheSameMarkersAgain) {
  const QImage first = Grab();
  FForm->showMinimized();
  QApplication::processEvents();
  FForm->showNormal();
  FForm->repaint();
  QApplication::processEvents();
  EXPECT_EQ(Grab().copy(0, 0, 400, 400), first.copy(0, 0, 400, 400));
}

TEST_F(MainWindowTest, RunShowsTheLastCaptureWithWhiteDotsAndLogsIt) {
  FScreen->Boards = {Uniform(MakeColor(0, 0, 255))};
  FForm->Button1->click();
  EXPECT_EQ(FMouse->Clicks.size(), 4u);
  const QStringList lines = FForm->Memo1->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 21);
  EXPECT_EQ(lines[0], " 67 67 67 67 67 67 67 67 67 67");
  EXPECT_EQ(lines[10], "1 1 10 10");
  EXPECT_EQ(lines[20], " 0 0 0 0 0 0 0 0 0 0");

  FForm->showNormal();
  QApplication::processEvents();
  const QImage image = Grab();
  const QRgb capturedBackground = 0xFF202020u;  // what the fake screen shows between centres
  for (int c = 1; c <= GridSize; ++c) {
    for (int r = 1; r <= GridSize; ++r) {
      const int x = CellCenter(c);
      const int y = CellCenter(r);
      EXPECT_EQ(image.pixel(x, y), 0xFFFFFFFFu) << c << "," << r;
      EXPECT_EQ(image.pixel(x + 1, y), capturedBackground) << "no marker left at " << c;
      EXPECT_EQ(image.pixel(x - 2, y - 2), capturedBackground);
    }
  }
}

TEST(PictureArea, FillsItsPictureOnlyWhenItIsAskedForAndWithTheLastFillOnly) {
  TImage area(nullptr);  // never shown: nothing paints it
  int fills = 0;
  const auto fillWith = [&fills](std::uint32_t color) {
    return [&fills, color](std::uint32_t* bits, int stride) {
      ++fills;
      for (int y = 0; y < CaptureSize; ++y)
        for (int x = 0; x < CaptureSize; ++x) bits[y * stride + x] = color;
    };
  };
  area.FillLater(fillWith(0xFF112233u));
  area.FillLater(fillWith(0xFF445566u));
  EXPECT_EQ(fills, 0);
  EXPECT_EQ(area.Picture().pixel(7, 9), 0xFF445566u);
  EXPECT_EQ(area.Picture().pixel(399, 399), 0xFF445566u);
  EXPECT_EQ(fills, 1);
  // An empty fill keeps what is there.
  area.FillLater(nullptr);
  EXPECT_EQ(area.Picture().pixel(7, 9), 0xFF445566u);
  EXPECT_EQ(fills, 1);
}

TEST_F(MainWindowTest, DesktopCanvasLivesAsLongAsTheWindow) {
  EXPECT_EQ(DesktopCanvas.get(), FScreen);
  FForm.reset();
  EXPECT_EQ(DesktopCanvas, nullptr);
  EXPECT_EQ(Form1, nullptr);
}

TEST_F(MainWindowTest, ClosingTheWindowDuringARunStopsItsClicks) {
  FScreen->Boards = {Uniform(MakeColor(0, 0, 255)), Uniform(MakeColor(0, 0, 255))};
  // The close is queued before Go: the run sees it in its first wait.
  QMetaObject::invokeMethod(
      FForm.get(), [this] { FForm->close(); }, Qt::QueuedConnection);
  FForm->Button1->click();
  EXPECT_TRUE(FMouse->Clicks.empty());
  EXPECT_TRUE(FScreen->Copied.empty());
}

TEST_F(MainWindowTest, GoPressedDuringAWaitStartsItsRunOnlyAfterTheMove) {
  // Outer pass, the nested run's two passes, the outer's last pass; each
  // run's last pass is looked at twice.
  const TColor blue = MakeColor(0, 0, 255);
  FScreen->Boards = {Uniform(blue), Uniform(blue)};
  // Handled in the first wait, long before the first click.
  QMetaObject::invokeMethod(
      FForm.get(), [this] { FForm->Button1->click(); }, Qt::QueuedConnection);
  FForm->Button1->click();
  TEvents seen;
  for (const std::string& event : FEvents) {
    if (event == "capture" || event.rfind("click ", 0) == 0) seen.push_back(event.substr(0, 5));
  }
  EXPECT_EQ(seen, (TEvents{"captu", "click", "click", "click", "click", "captu", "click", "click",
                           "click", "click", "captu", "captu", "captu", "captu"}));
}

TEST_F(MainWindowTest, GoPressedDuringTheWaitsOfAStoppedRunStartsARunAfterIt) {
  FScreen->Boards = {Uniform(MakeColor(0, 0, 255)), Uniform(MakeColor(0, 0, 255))};
  // The user brings the window back during the gap after the first click and
  // presses Go; the run sees the pointer gone before its second click.
  bool pressed = false;
  FClock->DuringSleep = [&](int) {
    if (pressed || FMouse->Clicks.size() != 1) return;
    pressed = true;
    FMouse->UserMovesTo({1000, 150});
    QMetaObject::invokeMethod(
        FForm.get(), [this] { FForm->Button1->click(); }, Qt::QueuedConnection);
  };
  FForm->Button1->click();
  EXPECT_EQ(FMouse->Clicks.size(), 1u);
  EXPECT_EQ(FScreen->Copied.size(), 1u);
  QApplication::processEvents();
  EXPECT_EQ(FMouse->Clicks.size(), 5u);
  // The second run's move, its grey pass and the second look that confirms it.
  EXPECT_EQ(FScreen->Copied.size(), 4u);
}

TEST_F(MainWindowTest, FindDuringARunDoesNothing) {
  FScreen->Boards = {Uniform(MakeColor(0, 0, 255))};
  // Ctrl+F handled in the run's first wait.
  QMetaObject::invokeMethod(
      FForm.get(), [this] { FForm->FindBoard1->trigger(); }, Qt::QueuedConnection);
  FForm->Button1->click();
  ASSERT_FALSE(FScreen->Copied.empty());
  for (const TRect& copied : FScreen->Copied) EXPECT_EQ(copied.Right - copied.Left, CaptureSize);
  EXPECT_FALSE(FForm->Memo1->toPlainText().contains(NoBoardFoundText));
}

TEST_F(MainWindowTest, GoPressedDuringAFindStartsItsRunOnceTheFindIsDone) {
  FScreen->Boards = {Uniform(MakeColor(128, 128, 128))};
  QMetaObject::invokeMethod(
      FForm.get(), [this] { FForm->Button1->click(); }, Qt::QueuedConnection);
  FForm->FindBoard1->trigger();
  // The fake screen shows no board: the find says so, and only then does the run begin.
  ASSERT_EQ(FScreen->Copied.size(), 1u);
  EXPECT_EQ(FScreen->Copied[0], (TRect{0, 0, FScreen->Width(), FScreen->Height()}));
  EXPECT_EQ(FForm->Memo1->toPlainText().split('\n').back(), NoBoardFoundText);
  QApplication::processEvents();
  // The run's grey pass, and its second look.
  ASSERT_EQ(FScreen->Copied.size(), 3u);
  EXPECT_EQ(FScreen->Copied[1].Right - FScreen->Copied[1].Left, CaptureSize);
  EXPECT_EQ(FScreen->Copied[2], FScreen->Copied[1]);
}

TEST_F(MainWindowTest, ThePictureAreaOffersFindTheBoardWhichCtrlFReachesAndPlayFast) {
  EXPECT_EQ(FForm->Image1->contextMenuPolicy(), Qt::ActionsContextMenu);
  EXPECT_EQ(FForm->Image1->actions(), (QList<QAction*>{FForm->FindBoard1, FForm->PlayFast1}));
  EXPECT_EQ(FForm->FindBoard1->text(), QString(FindBoard1Caption));
  EXPECT_EQ(FForm->FindBoard1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
  EXPECT_EQ(FForm->PlayFast1->text(), QString(PlayFast1Caption));
  EXPECT_TRUE(FForm->PlayFast1->isCheckable());
  EXPECT_FALSE(FForm->PlayFast1->isChecked());
}

TEST_F(MainWindowTest, EachRunTakesThePaceCheckedWhenItStarts) {
  const auto runs = [this] {
    // Each run starts with its first board row, or in the fast pace with its line.
    const QString grayRow = " 0 0 0 0 0 0 0 0 0 0";
    QStringList starts;
    const QStringList lines = FForm->Memo1->toPlainText().split('\n');
    for (int i = 0; i < lines.size(); ++i)
      if (i == 0 || (lines[i - 1] == grayRow && lines[i] != grayRow)) starts.push_back(lines[i]);
    return starts;
  };
  const TColor blue = MakeColor(0, 0, 255);
  FScreen->Boards = {Uniform(blue)};
  FForm->Button1->click();
  FForm->PlayFast1->trigger();
  ASSERT_TRUE(FForm->PlayFast1->isChecked());
  FScreen->Boards.assign(FScreen->Copied.size() + 1, Uniform(blue));
  FForm->Button1->click();
  FForm->PlayFast1->trigger();
  FScreen->Boards.assign(FScreen->Copied.size() + 1, Uniform(blue));
  FForm->Button1->click();
  EXPECT_EQ(runs(), (QStringList{" 67 67 67 67 67 67 67 67 67 67", PlayingFastText,
                                 " 67 67 67 67 67 67 67 67 67 67"}));
  EXPECT_EQ(FMouse->Clicks.size(), 12u);
}

TEST_F(MainWindowTest, WithoutKnownPlacesGoHidesTheWindowAndLooksAtTheWholeScreen) {
  Open(std::make_shared<TPlacelessWindowSystem>());
  bool hiddenInFirstWait = false;
  bool minimizedInFirstWait = true;
  FClock->DuringSleep = [this, &hiddenInFirstWait, &minimizedInFirstWait](int wait) {
    if (wait != 1) return;
    hiddenInFirstWait = !FForm->isVisible();
    minimizedInFirstWait = FForm->isMinimized();
  };
  FForm->Button1->click();
  // Hidden, not minimized: some such window systems have no minimized state.
  EXPECT_TRUE(hiddenInFirstWait);
  EXPECT_FALSE(minimizedInFirstWait);
  // Looked at twice, the second time in case the first frame still showed
  // the window leaving.
  ASSERT_EQ(FScreen->Copied.size(), 2u);
  for (const TRect& copied : FScreen->Copied)
    EXPECT_EQ(copied, (TRect{0, 0, FScreen->Width(), FScreen->Height()}));
  EXPECT_EQ(LastLogLine(), NoBoardFoundText);
  EXPECT_TRUE(FMouse->Clicks.empty());
  EXPECT_TRUE(FForm->isVisible());

  // The window cannot be laid on a board there, so the find says so at once.
  FForm->FindBoard1->trigger();
  EXPECT_EQ(FScreen->Copied.size(), 2u);
  EXPECT_EQ(LastLogLine(), NoPlacingText);
}

// A board at the right edge of the screen the test has (the offscreen
// platform's 800 x 600, or Wine's), where the window laid on it would leave Go off the screen: the
// find leaves the window where it was and shows the board in the picture area, Go plays it where it
// is, and once the user moves the window Go plays what lies under the picture area again, which
// shows through once more.
TEST_F(MainWindowTest, ABoardWhereGoWouldLeaveTheScreenIsShownAndPlayedWhereItWasFound) {
  // The board 5 pixels inside the right edge of the screen's free part, in
  // device pixels: the window laid over it would put Go past that edge.
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QRect available = primary->availableGeometry();
  const qreal ratio = primary->devicePixelRatio();
  const TPoint board{
      static_cast<int>(std::lround((available.x() + available.width()) * ratio)) - CaptureSize - 5,
      static_cast<int>(std::lround(available.y() * ratio)) + 150};
  TPaintedScreen* screen = nullptr;
  Open(nullptr, [&] {
    auto painted = std::make_unique<TPaintedScreen>(board.X + CaptureSize + 5,
                                                    board.Y + CaptureSize + 50, FEvents);
    screen = painted.get();
    return std::unique_ptr<TScreenSource>(std::move(painted));
  });
  ASSERT_NE(screen, nullptr);
  // One rectangle only: the four corners share a hue no other tile has.
  const TBoardColors corners = [](int column, int row) {
    const bool corner = (column == 1 || column == 10) && (row == 1 || row == 10);
    return corner ? ColorWithHueValue(1) : NoRectangle()(column, row);
  };
  screen->PaintBoard(board.X, board.Y, corners);
  const QPoint before = FForm->pos();

  FForm->FindBoard1->trigger();
  const QStringList lines = FForm->Memo1->toPlainText().split('\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[lines.size() - 2], QString::fromStdString(BoardAtLine(board.X, board.Y)));
  EXPECT_EQ(lines.back(), PlayWhereFoundText);
  EXPECT_EQ(FForm->pos(), before);
  // Each tile as the find saw it, beside the marker on its centre.
  const QImage shown = Grab();
  const int beside = MarkerSize / 2 + 1;
  for (int column = 1; column <= GridSize; ++column)
    for (int row = 1; row <= GridSize; ++row)
      ASSERT_EQ(ColorFromArgb(shown.pixel(Image1Layout.Left + CellCenter(column) + beside,
                                          Image1Layout.Top + CellCenter(row))),
                corners(column, row))
          << column << ' ' << row;

  // The move made, the game is over on the next pass.
  screen->BeforeCapture = [&](int captures) {
    if (captures == 2) screen->PaintBoard(board.X, board.Y, Uniform(MakeColor(128, 128, 128)));
  };
  FForm->Button1->click();
  const int first = board.X + CellCenter(1), last = board.X + CellCenter(GridSize);
  const int top = board.Y + CellCenter(1), bottom = board.Y + CellCenter(GridSize);
  EXPECT_EQ(FMouse->Clicks,
            (std::vector<TPoint>{{first, top}, {last, top}, {first, bottom}, {last, bottom}}));

  // Moved by hand: the picture area shows through, and Go plays what lies under it.
  FForm->showNormal();
  FForm->move(before + QPoint(10, 10));
  QApplication::processEvents();
  const QImage clear = Grab();
  EXPECT_NE(ColorFromArgb(clear.pixel(Image1Layout.Left + CellCenter(1) + beside,
                                      Image1Layout.Top + CellCenter(1))),
            corners(1, 1));
  const QPoint picture = FForm->Image1->mapToGlobal(QPointF(0, 0)).toPoint() * Scale();
  FForm->Button1->click();
  EXPECT_EQ(screen->Captured.back(), CaptureRectAt({picture.x(), picture.y()}));
  EXPECT_EQ(FMouse->Clicks.size(), 4u);
}

TEST(ApplicationTitle, ExecutableNameUpToTheFirstDotLowerCasedAfterTheFirst) {
  struct TCase {
    const char* Path;
    const char* Title;
  };
  const TCase cases[] = {{"/usr/local/bin/tileplayer", "tileplayer"},
                         {"/opt/TilePlayer.exe", "Tileplayer"},
                         {"build/bin/My.Game.bin", "My"},
                         {"ABC", "Abc"}};
  for (const auto& c : cases) EXPECT_EQ(ApplicationTitle(c.Path), c.Title) << c.Path;
}

TEST(MessageBox, NotFoundBoxHasNoIconAndOneOkButton) {
  auto box = MakeMessageBox(QString::fromUtf8("找不到！"));
  EXPECT_EQ(box->text(), QString::fromUtf8("找不到！"));
  EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
  EXPECT_EQ(box->windowTitle(), ApplicationTitle(QCoreApplication::applicationFilePath()));
  ASSERT_EQ(box->buttons().size(), 1);
  EXPECT_EQ(box->standardButton(box->buttons()[0]), QMessageBox::Ok);
  EXPECT_EQ(box->defaultButton(), box->buttons()[0]);
  EXPECT_EQ(box->escapeButton(), box->buttons()[0]);
  EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
  // Wide enough that the window manager need not cut the caption away.
  box->adjustSize();
  EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->windowTitle()) + 100);
}

}  // namespace
}  // namespace tileplayer

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
