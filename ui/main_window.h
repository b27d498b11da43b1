// Form1: the program's one window, and the host of the runs that Go starts.
#pragma once

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend.h"
#include "board_finder.h"
#include "clock.h"
#include "image_view.h"
#include "memo_log.h"
#include "message_box.h"
#include "mouse.h"
#include "play_run.h"
#include "screen_source.h"

namespace tileplayer {

// The line "Find the board" logs where the window system places windows
// itself (Wayland): the window cannot be laid on the board there.
inline constexpr const char* NoPlacingText =
    "This desktop places windows itself; Go finds the board on the screen by itself.";

// How the window reaches the screen, the mouse, the clock and the user; the
// program passes the real ones, tests their own.
struct TFormServices {
  std::function<std::unique_ptr<TScreenSource>()> CreateDesktopCanvas;
  std::function<std::unique_ptr<TMouse>()> CreateMouse;
  std::unique_ptr<TClock> Clock;
  std::unique_ptr<TMessage> Message;
  // The window system, asked where the window is and whether it is shown; with
  // none, Qt's own idea of both is taken.
  std::shared_ptr<const TBackend> WindowSystem;
};

class TForm1;
// The one window, set before its construction runs.
extern TForm1* Form1;
// The screen every capture is copied from, from FormCreate to FormDestroy.
extern std::unique_ptr<TScreenSource> DesktopCanvas;

// The translucent window with the picture area, the Go button and the log.
class TForm1 final : public QWidget, private TRunHost, private TFindHost {
  Q_OBJECT
 public:
  explicit TForm1(TFormServices services);
  ~TForm1() override;

  TImage* Image1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  // "Find the board": the picture area's context menu and Ctrl+F.
  QAction* FindBoard1 = nullptr;
  // "Play fast", checkable, in the picture area's context menu: the pace of
  // the runs that start from then on, for this session only.
  QAction* PlayFast1 = nullptr;

  // Plays until the board is gone; returns when the run ends. Pressed while a
  // run waits between its clicks, it starts its run at that run's next round
  // of events instead.
  void Button1Click();
  // Finds the board on the whole screen and lays the picture area on it (see
  // TBoardFinder::Find). Does nothing while a run or another find is under
  // way: a run reads where the picture area lies only as it starts. Go pressed
  // during a find starts its run once the find is done.
  void FindBoard1Click();
  // Returns the device pixels per logical pixel the layout was made for.
  qreal LayoutScale() const { return FScale; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();
  void FormPaint(QPainter& painter);
  void PlaceControls();
  // Returns whether the window system tells this window its place.
  bool KnowsWindowPlaces() const;
  // Returns where the picture area's top-left lies on the screen, in device
  // pixels, as the window system or else Qt has it.
  TPoint PictureAreaOnScreen();

  // TRunHost and TFindHost
  std::optional<TBoardPlace> BoardPlace() override;
  void Minimize() override;
  bool EnsureOffScreen() override;
  void RunEnded(bool outermost) override;
  void ProcessMessages() override;
  // Handles the events of one slice of a run's wait; returns whether the run
  // may sleep on.
  bool AttendDuringWait();
  // Starts a run for each press of Go put off while a run waited.
  void StartPendingRuns();
  // Writes the error that ended a run to the log, then shows it in a box.
  void RunFailed(const std::string& what);
  // Ends the program once the runs under way have ended, with status 1 and
  // one line on standard error, also logged while the window is still there:
  // `what` has left no way back to the session.
  void DesktopLost(const std::string& what);
  bool CloseRequested() const override { return FCloseRequested; }
  TPace Pace() const override;
  void PictureCaptured(const TCapturedPicture& picture) override;
  TLog& Log() override { return *FLog; }
  TMessage& Message() override { return *FServices.Message; }
  // TFindHost
  void ComeBack() override;
  std::optional<TPoint> PictureAreaOrigin() override;
  bool CanLayPictureAreaAt(TPoint origin) override;
  void RequestPictureAreaAt(TPoint origin) override;
  void PlayBoardWhereFound(const TBoardPlace& board, TPoint pictureArea,
                           TPixelPicture square) override;
  std::vector<double> BoardScales() override;

  TFormServices FServices;
  std::unique_ptr<TMouse> FMouse;
  std::unique_ptr<TMemoLog> FLog;
  TRunShared FRunShared;
  TBoardFinder FFinder;
  // The last pass's picture, until the picture area asks for it.
  std::optional<TCapturedPicture> FCaptured;
  // A board the last find could not lay the window on, and where the picture
  // area lay then: Go plays it until the window moves.
  struct TBoardWhereFound {
    TBoardPlace Board;
    TPoint PictureArea;
  };
  std::optional<TBoardWhereFound> FBoardWhereFound;
  qreal FScale = 1;
  bool FCloseRequested = false;
  // What the program ends with once the window is closed.
  int FExitCode = 0;
  bool FHiddenByRun = false;
  bool FInWait = false;
  bool FFinding = false;
  int FGoPending = 0;
};

}  // namespace tileplayer
