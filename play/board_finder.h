// Find the board: take the window out of the way, look at the whole screen,
// and lay the picture area on the board found there.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board_locator.h"
#include "clock.h"
#include "log.h"
#include "mouse.h"
#include "pixel_picture.h"
#include "run_constants.h"
#include "run_host.h"
#include "screen_source.h"

namespace tileplayer {

// The line after it when there were several candidates: the user must choose.
inline constexpr const char* SeveralBoardsText =
    "More than one board is on the screen; lay the window over the game by hand.";
// The line after it when a run, which looks for the board itself, saw several:
// only the user can take the others out of its sight.
inline constexpr const char* SeveralBoardsInSightText =
    "More than one board is on the screen; leave only the game to play in sight (close the "
    "others or move them off the screen), then press Go again.";
// How long the window manager is given to put the window where it was asked.
inline constexpr int PlaceTimeoutMs = 3000;
// How often the window's place is looked at meanwhile.
inline constexpr int PlacePollMs = 20;
// How long the window must rest elsewhere before the request is corrected: a
// window manager may move it in more than one step.
inline constexpr int PlaceRestMs = 200;

// Returns the line a find logs for a board whose top-left is at (X, Y): "board at X Y" for a corner
// at (x, y).
std::string BoardAtLine(int x, int y);
// The line after "board at X Y" when the window would leave Go off the screen
// over the board: it stays where it was instead.
inline constexpr const char* PlayWhereFoundText =
    "The window stays here, and Go plays the board there.";
// Returns the line after "board at X Y" for a board drawn at `scale`, other
// than 1: the picture area cannot cover it, and Go plays it where it was found.
std::string ScaledBoardLine(double scale);
// Returns the line logged when the window manager kept the picture area at
// `placed` instead of on the board, so that Go plays the board where it was
// found, or never showed the window again (nothing).
std::string NotPlacedLine(std::optional<TPoint> placed);

// The whole screen, as one search for the board copied it.
struct TScreenCopy {
  // Rows of Width pixels, 0xFFRRGGBB, the screen's top-left pixel first.
  std::vector<std::uint32_t> Pixels;
  // The screen point of the first pixel.
  TPoint Origin;
  int Width = 0;
  int Height = 0;

  // Returns the board with its top-left at screen point `corner`, drawn at
  // `scale`, as a run's picture shows it (TCapturedPicture): CaptureSize x
  // CaptureSize pixels, black where the board reaches past the copy.
  TPixelPicture Square(TPoint corner, double scale = 1) const;
};

// Captures the whole of `screen` into `copy` (resized to fit) and locates the
// board on it, at each of `scales` (see LocateBoard). Errors of the screen
// propagate.
TBoardLocation LocateBoardOnScreen(TScreenSource& screen, TScreenCopy& copy,
                                   const std::vector<double>& scales = {1});
// Captures the whole of `screen` into `copy` once every pixel of it has stayed
// still as long as TScreenSource::CaptureSettled asks, or once `DeadlineMs`
// has passed, and locates the board on that capture as LocateBoardOnScreen
// does: a window still leaving, or a frame the compositor has not yet sent,
// hides no board there. Returns no board when `Stopped` ended the wait. Errors
// of the screen propagate.
TBoardLocation LocateBoardOnSettledScreen(TScreenSource& screen, TScreenCopy& copy, TClock& clock,
                                          int deadlineMs, const std::function<bool()>& stopped,
                                          const std::vector<double>& scales = {1});

// What finding the board needs of the window.
class TFindHost {
 public:
  virtual ~TFindHost() = default;
  // Asks for the window to be minimised and returns once the request is sent.
  virtual void Minimize() = 0;
  // Makes sure the window no longer covers the screen, hiding it if minimising
  // did not take it away. Returns whether it had to hide it.
  virtual bool EnsureOffScreen() = 0;
  // Asks for the window to be shown again, wherever it was, and returns once
  // the request is sent; does nothing once the user has closed it.
  virtual void ComeBack() = 0;
  // Returns where the picture area's top-left lies on the screen, in device
  // pixels, as the window system has it now; nothing while the window is not
  // shown.
  virtual std::optional<TPoint> PictureAreaOrigin() = 0;
  // Returns whether the window, moved so that the picture area's top-left lies
  // at `origin`, in device pixels, would still have Go on the screen.
  virtual bool CanLayPictureAreaAt(TPoint origin) = 0;
  // Asks the window system to move the window so that the picture area's
  // top-left lies at `origin`, in device pixels; a window manager may place it
  // elsewhere.
  virtual void RequestPictureAreaAt(TPoint origin) = 0;
  // From now on, as long as the picture area's top-left stays at
  // `pictureArea`, Go plays `board`, which the window does not cover; `square`
  // is the board's square as the find saw it, for the picture area to show.
  virtual void PlayBoardWhereFound(const TBoardPlace& board, TPoint pictureArea,
                                   TPixelPicture square) = 0;
  // Returns the scales, device pixels per board pixel, a game on this screen
  // may draw its board at: 1 for a game that ignores the desktop's scale,
  // and the screens' own.
  virtual std::vector<double> BoardScales() { return {1}; }
  // Returns whether the user has closed the window.
  virtual bool CloseRequested() const = 0;
  virtual TLog& Log() = 0;
};

// Finds the board as often as asked, in one buffer of the screen's size that
// each find reuses.
class TBoardFinder {
 public:
  // Takes the window away as a run does, captures the whole of `screen`, and
  // locates the board on it at the host's BoardScales; then brings the window
  // back and, for a board found, moves it until its picture area lies exactly
  // on the board, or until PlaceTimeoutMs has passed. Logs "board at X Y" once
  // the window is placed. Where the window would leave Go off the screen
  // there, or the board is drawn at a scale other than 1, larger than the
  // picture area, it comes back where it was instead, and where the window
  // manager keeps it elsewhere it stays there: Go then plays the board where
  // it was found (see PlayBoardWhereFound), and a second line says so,
  // PlayWhereFoundText, ScaledBoardLine or NotPlacedLine. With no
  // board, logs NoBoardFoundText, followed by SeveralBoardsText when more than
  // one board was seen. Returns what was found. A close seen in any wait ends
  // the find with nothing logged; besides its waits, the find looks for one
  // after reading the screen, before the window is moved or shown again, and
  // once the window lies on the board, before it logs. Errors of the screen
  // propagate, the window shown again first.
  TBoardLocation Find(TFindHost& host, TScreenSource& screen, TClock& clock);

 private:
  // Moves the window until its picture area lies at `target`; returns where
  // it lies in the end, or nothing when the user closed the window.
  static std::optional<TPoint> PlacePictureArea(TFindHost& host, TClock& clock, TPoint target);
  // Waits until the window is shown and rests in one place; returns where its
  // picture area lies then, or nothing when the user closed the window.
  static std::optional<TPoint> SettledPictureArea(TFindHost& host, TClock& clock);

  TScreenCopy FScreen;
};

}  // namespace tileplayer
