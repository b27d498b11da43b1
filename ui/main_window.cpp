#include "main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "attentive_clock.h"
#include "board_types.h"
#include "desktop_error.h"
#include "fixed_window_size.h"
#include "form_layout.h"
#include "native_window.h"
#include "qt_exit_guard.h"

namespace tileplayer {

TForm1* Form1 = nullptr;
std::unique_ptr<TScreenSource> DesktopCanvas;

namespace {

// Returns a failure's line for the log and standard error.
std::string ProgramLine(const std::string& what) { return "tileplayer: " + what; }

qreal ScreenScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

int ToLogical(int devicePixels, qreal scale) {
  return static_cast<int>(std::lround(devicePixels / scale));
}

// A size in logical pixels that covers at least `devicePixels`.
int CoverLogical(int devicePixels, qreal scale) {
  return static_cast<int>(std::ceil(devicePixels / scale - 1e-9));
}

QRect LogicalRect(const TControlLayout& layout, qreal scale) {
  return QRect(ToLogical(layout.Left, scale), ToLogical(layout.Top, scale),
               ToLogical(layout.Width, scale), ToLogical(layout.Height, scale));
}

std::optional<TPoint> ClientOriginOnScreen(const TBackend* windowSystem, const QWidget& widget) {
  const std::optional<TNativeWindow> window = NativeWindowOf(widget);
  if (windowSystem == nullptr || !window) return std::nullopt;
  return windowSystem->ClientOrigin(*window);
}

std::optional<bool> IsShownByServer(const TBackend* windowSystem, const QWidget& widget) {
  const std::optional<TNativeWindow> window = NativeWindowOf(widget);
  if (windowSystem == nullptr || !window) return std::nullopt;
  return windowSystem->IsShown(*window);
}

bool RequestClientSize(const TBackend* windowSystem, const QWidget& widget, QSize deviceSize) {
  const std::optional<TNativeWindow> window = NativeWindowOf(widget);
  return windowSystem != nullptr && window &&
         windowSystem->RequestClientSize(*window, deviceSize.width(), deviceSize.height());
}

void SyncWithServer(const TBackend* windowSystem) {
  if (windowSystem != nullptr) windowSystem->Sync(ToolkitConnection());
}

}  // namespace

TForm1::TForm1(TFormServices services) : FServices(std::move(services)) {
  Form1 = this;
  FScale = ScreenScale();
  setWindowTitle(QString::fromLatin1(Form1Caption));
  setWindowOpacity(AlphaBlendValue / 255.0);

  Image1 = new TImage(this);
  Button1 = new QPushButton(QString::fromLatin1(Button1Caption), this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setMaximumBlockCount(0);
  setTabOrder(Button1, Memo1);
  Button1->setFocus();
  PlaceControls();
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  FindBoard1 = new QAction(QString::fromLatin1(FindBoard1Caption), this);
  FindBoard1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  FindBoard1->setShortcutContext(Qt::WindowShortcut);
  Image1->setContextMenuPolicy(Qt::ActionsContextMenu);
  Image1->addAction(FindBoard1);
  connect(FindBoard1, &QAction::triggered, this, [this] { FindBoard1Click(); });
  PlayFast1 = new QAction(QString::fromLatin1(PlayFast1Caption), this);
  PlayFast1->setCheckable(true);
  Image1->addAction(PlayFast1);

  FLog = std::make_unique<TMemoLog>(*Memo1, std::cout);
  FormCreate();
}

TForm1::~TForm1() {
  FormDestroy();
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::PlaceControls() {
  const qreal s = FScale;
  move(ToLogical(Form1Layout.Left, s), ToLogical(Form1Layout.Top, s));
  const QSize size(ToLogical(Form1Layout.Width, s), ToLogical(Form1Layout.Height, s));
  // Laid over the game, the window has its layout's size only. Where the
  // window system places windows itself, it sizes them as it likes too.
  if (KnowsWindowPlaces())
    FixWindowSize(*this, size, [this](QSize deviceSize) {
      return RequestClientSize(FServices.WindowSystem.get(), *this, deviceSize);
    });
  else
    resize(size);
  // The picture area must hold all 400 device pixels even where the scale
  // does not divide them.
  Image1->setGeometry(ToLogical(Image1Layout.Left, s), ToLogical(Image1Layout.Top, s),
                      CoverLogical(Image1Layout.Width, s), CoverLogical(Image1Layout.Height, s));
  Button1->setGeometry(LogicalRect(Button1Layout, s));
  Memo1->setGeometry(LogicalRect(Memo1Layout, s));
}

void TForm1::FormCreate() {
  DesktopCanvas = FServices.CreateDesktopCanvas();
  FMouse = FServices.CreateMouse();
}

void TForm1::FormDestroy() {
  // The last picture is the screen's, which goes now.
  Image1->FillLater(nullptr);
  FCaptured.reset();
  FMouse.reset();
  DesktopCanvas.reset();
}

void TForm1::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  FormPaint(painter);
}

void TForm1::FormPaint(QPainter& painter) {
  // Markers are drawn in device pixels so they sit on the very pixels that are
  // sampled; inverting what lies below keeps them visible on any background.
  painter.scale(1 / devicePixelRatioF(), 1 / devicePixelRatioF());
  painter.setCompositionMode(QPainter::RasterOp_NotDestination);
  const int half = MarkerSize / 2;
  for (int row = 1; row <= GridSize; ++row) {
    for (int column = 1; column <= GridSize; ++column) {
      painter.fillRect(QRect(Image1Layout.Left + CellCenter(column) - half,
                             Image1Layout.Top + CellCenter(row) - half, MarkerSize, MarkerSize),
                       Qt::black);
    }
  }
}

void TForm1::moveEvent(QMoveEvent*) {
  // Moved off the place it kept while a find's board is played elsewhere: the
  // user lays it over a board by hand, and must see through the picture area.
  if (FBoardWhereFound && PictureAreaOnScreen() != FBoardWhereFound->PictureArea) {
    FBoardWhereFound.reset();
    Image1->Clear();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A run under way sees this in its next wait and clicks no more; the
  // program ends once the run has.
  FCloseRequested = true;
  event->accept();
}

namespace {

// Keeps the program from ending while a run holds it: without a window manager
// the window is hidden during a run, so closing the not-found message closes
// the last window shown, and an application that quits then makes every later
// message close by itself under the run.
class TQuitHold {
 public:
  TQuitHold() : FQuitOnLastWindowClosed(QGuiApplication::quitOnLastWindowClosed()) {
    QGuiApplication::setQuitOnLastWindowClosed(false);
  }
  ~TQuitHold() { QGuiApplication::setQuitOnLastWindowClosed(FQuitOnLastWindowClosed); }
  TQuitHold(const TQuitHold&) = delete;
  TQuitHold& operator=(const TQuitHold&) = delete;

 private:
  bool FQuitOnLastWindowClosed;
};

}  // namespace

void TForm1::Button1Click() {
  if (FInWait || FFinding) {
    ++FGoPending;
    return;
  }
  {
    TQuitHold hold;
    TAttentiveClock clock(*FServices.Clock, [this] { return AttendDuringWait(); });
    try {
      PlayRun(*this, *DesktopCanvas, *FMouse, clock, FRunShared);
    } catch (const TDesktopLostError& error) {
      DesktopLost(error.what());
    } catch (const std::exception& error) {
      RunFailed(error.what());
    }
  }
  if (FRunShared.Depth > 0) return;
  // A window closed during the run, hidden or minimised, took no program down
  // with it; now nothing holds the program any more.
  if (FCloseRequested) {
    QCoreApplication::exit(FExitCode);
    return;
  }
  // Go pressed during the last waits of a run that ended before its round of
  // events is served as if it had been queued until now.
  if (FGoPending > 0) QTimer::singleShot(0, this, [this] { StartPendingRuns(); });
}

void TForm1::FindBoard1Click() {
  if (FRunShared.Depth > 0 || FFinding) return;
  if (!KnowsWindowPlaces()) {
    Log().AppendLine(NoPlacingText);
    return;
  }
  FFinding = true;
  FBoardWhereFound.reset();
  {
    TQuitHold hold;
    TAttentiveClock clock(*FServices.Clock, [this] { return AttendDuringWait(); });
    try {
      FFinder.Find(*this, *DesktopCanvas, clock);
    } catch (const TDesktopLostError& error) {
      DesktopLost(error.what());
    } catch (const std::exception& error) {
      RunFailed(error.what());
    }
  }
  FFinding = false;
  if (FCloseRequested) {
    QCoreApplication::exit(FExitCode);
    return;
  }
  if (FGoPending > 0) QTimer::singleShot(0, this, [this] { StartPendingRuns(); });
}

void TForm1::RunFailed(const std::string& what) {
  Log().AppendLine(ProgramLine(what));
  ShowErrorBox(QString::fromLocal8Bit(what.c_str()));
}

void TForm1::DesktopLost(const std::string& what) {
  if (FExitCode != 0) return;
  FExitCode = 1;
  // No click follows, and the runs under way end at their next look.
  FCloseRequested = true;
  // The compositor gone takes the window with it, as a lost X server does:
  // its line alone says so.
  const TBackend* windowSystem = FServices.WindowSystem.get();
  if (windowSystem != nullptr && windowSystem->ConnectionBroken(ToolkitConnection())) {
    SayLastLine(windowSystem->ConnectionLostText());
    return;
  }
  const std::string line = ProgramLine(what);
  Log().AppendLine(line);
  SayLastLine(line);
}

void TForm1::StartPendingRuns() {
  while (FGoPending > 0) {
    --FGoPending;
    if (!FCloseRequested) Button1Click();
  }
}

std::optional<TBoardPlace> TForm1::BoardPlace() {
  if (!KnowsWindowPlaces()) return std::nullopt;
  const TPoint origin = PictureAreaOnScreen();
  if (FBoardWhereFound && FBoardWhereFound->PictureArea == origin) return FBoardWhereFound->Board;
  // The user has moved the window, over a board or to find one anew: the board
  // under the picture area is the one to play from now on.
  FBoardWhereFound.reset();
  return TBoardPlace{origin};
}

bool TForm1::KnowsWindowPlaces() const {
  const TBackend* windowSystem = FServices.WindowSystem.get();
  return windowSystem == nullptr || windowSystem->KnowsWindowPlaces();
}

TPoint TForm1::PictureAreaOnScreen() {
  const QPoint imageOffset(Image1Layout.Left, Image1Layout.Top);
  QPoint origin;
  if (const auto client = ClientOriginOnScreen(FServices.WindowSystem.get(), *this)) {
    origin = QPoint(client->X, client->Y) + imageOffset;
  } else {
    const QPointF logical = Image1->mapToGlobal(QPointF(0, 0));
    origin = QPoint(static_cast<int>(std::lround(logical.x() * devicePixelRatioF())),
                    static_cast<int>(std::lround(logical.y() * devicePixelRatioF())));
  }
  return {origin.x(), origin.y()};
}

void TForm1::Minimize() {
  if (!KnowsWindowPlaces()) {
    // Such window systems may have no minimized state at all (sway has
    // none); a hidden window is surely off the screen.
    hide();
    FHiddenByRun = true;
    SyncWithServer(FServices.WindowSystem.get());
    return;
  }
  showMinimized();
  SyncWithServer(FServices.WindowSystem.get());
}

bool TForm1::EnsureOffScreen() {
  // Without a window manager nothing minimises the window; a run must never
  // capture its own window, so it is hidden instead.
  const bool stillShown =
      IsShownByServer(FServices.WindowSystem.get(), *this).value_or(isVisible() && !isMinimized());
  if (stillShown) {
    hide();
    FHiddenByRun = true;
    SyncWithServer(FServices.WindowSystem.get());
  }
  return stillShown;
}

void TForm1::RunEnded(bool outermost) {
  if (outermost && FHiddenByRun && !FCloseRequested) {
    FHiddenByRun = false;
    show();
  }
}

void TForm1::ComeBack() {
  if (FCloseRequested) return;
  if (FHiddenByRun) {
    FHiddenByRun = false;
    show();
  } else {
    showNormal();
  }
  raise();
  activateWindow();
  SyncWithServer(FServices.WindowSystem.get());
}

std::optional<TPoint> TForm1::PictureAreaOrigin() {
  const bool shown =
      IsShownByServer(FServices.WindowSystem.get(), *this).value_or(isVisible() && !isMinimized());
  if (!shown) return std::nullopt;
  return PictureAreaOnScreen();
}

std::vector<double> TForm1::BoardScales() {
  // A game that honours the desktop's scale draws at its screen's device pixel
  // ratio, per monitor where the window system has one for each (Windows);
  // the board's screen is not known before it is found, so each is tried.
  std::vector<double> scales{1};
  for (const QScreen* screen : QGuiApplication::screens())
    scales.push_back(screen->devicePixelRatio());
  return scales;
}

bool TForm1::CanLayPictureAreaAt(TPoint origin) {
  // Go's device pixels with the picture area's top-left at `origin`, each
  // corner on a screen's part that no panel covers, in Qt's logical pixels.
  const qreal scale = devicePixelRatioF();
  const QPointF goAt(origin.X - Image1Layout.Left + Button1Layout.Left,
                     origin.Y - Image1Layout.Top + Button1Layout.Top);
  const QPointF corners[] = {goAt, goAt + QPointF(Button1Layout.Width - 1, 0),
                             goAt + QPointF(0, Button1Layout.Height - 1),
                             goAt + QPointF(Button1Layout.Width - 1, Button1Layout.Height - 1)};
  const QList<QScreen*> screens = QGuiApplication::screens();
  return std::all_of(std::begin(corners), std::end(corners), [&](const QPointF& corner) {
    const QPoint logical = (corner / scale).toPoint();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
      return screen->availableGeometry().contains(logical);
    });
  });
}

void TForm1::PlayBoardWhereFound(const TBoardPlace& board, TPoint pictureArea,
                                 TPixelPicture square) {
  FBoardWhereFound = TBoardWhereFound{board, pictureArea};
  // The picture area shows the board Go plays, its markers on the tiles' centres.
  FCaptured.reset();
  Image1->FillLater([square = std::move(square)](std::uint32_t* bits, int stride) {
    for (int y = 0; y < square.Height(); ++y)
      std::copy_n(square.Bits() + static_cast<std::ptrdiff_t>(y) * square.Width(), square.Width(),
                  bits + static_cast<std::ptrdiff_t>(y) * stride);
  });
}

void TForm1::RequestPictureAreaAt(TPoint origin) {
  const TPoint client{origin.X - Image1Layout.Left, origin.Y - Image1Layout.Top};
  const std::optional<TNativeWindow> window = NativeWindowOf(*this);
  const TBackend* windowSystem = FServices.WindowSystem.get();
  if (windowSystem != nullptr && window && windowSystem->RequestClientOrigin(*window, client))
    return;
  // Qt moves the window in logical pixels only, which is as near as it gets.
  const TPoint now = PictureAreaOnScreen();
  const qreal scale = devicePixelRatioF();
  move(pos() + QPoint(static_cast<int>(std::lround((origin.X - now.X) / scale)),
                      static_cast<int>(std::lround((origin.Y - now.Y) / scale))));
}

void TForm1::ProcessMessages() {
  QCoreApplication::processEvents();
  // Presses of Go that came during the waits start their runs here, each in
  // turn, as if they had been queued until now.
  StartPendingRuns();
}

bool TForm1::AttendDuringWait() {
  // Qt treats a close from the window manager as user input, so events are
  // handled in full here; only a press of Go waits for the run's own round
  // of events, so that no run starts between the clicks of a move.
  FInWait = true;
  QCoreApplication::processEvents();
  FInWait = false;
  return !FCloseRequested;
}

TPace TForm1::Pace() const { return PlayFast1->isChecked() ? TPace::Fast : TPace::Steady; }

void TForm1::PictureCaptured(const TCapturedPicture& picture) {
  // Converted only once it is shown: while a run goes on the window is away,
  // and each pass would convert a picture nobody sees.
  FCaptured = picture;
  Image1->FillLater([this](std::uint32_t* bits, int stride) { FCaptured->CopyTo(bits, stride); });
}

}  // namespace tileplayer
