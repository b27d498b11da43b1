// The desktops the demo plays on: their kinds, what the options and the play
// must know of each before it starts, and what differs between them, behind
// one interface. The play, its checks and its summary are written once against
// it; demo_desktops.cpp holds the one table of kinds.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mouse.h"

namespace tiledemo {

using tileplayer::TPoint;

enum class TDesktopKind { X11, Sway, Gnome, Kde, Windows };

struct TDesktopTraits {
  // What --desktop chooses it by, and the option errors call it; the Windows
  // builds are chosen by --windows-programs instead.
  const char* Name;
  // Both programs show on the X display in $DISPLAY.
  bool OnXDisplay;
  // The player finds the board on the screen by itself when Go is pressed, as
  // a Wayland window, which cannot be laid on the board, must.
  bool FindsBoardOnGo;
  // The game may run under the compositor's XWayland (--game-on xwayland).
  bool HasXwayland;
  // The game's window may be put half off the screen before Go (--hide-board).
  bool CanHideBoard;
  // The player's window may be laid over the game, Go on a tile
  // (--go-over-board).
  bool CanLayPlayerOverBoard;
  // From a good move to the demo's hand on the mouse. A Wayland backend may
  // count input that comes while its click is still being handled as its own
  // (the wlroots one does), so there the hand comes a moment later, as a
  // user's would; the player looks at the pointer only a move's wait later.
  int HandDelayMs;
};

const TDesktopTraits& DesktopTraits(TDesktopKind kind);

// Returns the kind --desktop `name` chooses, if any.
std::optional<TDesktopKind> DesktopKindNamed(std::string_view name);

// Returns the names of the kinds that --desktop chooses and whose `trait`
// holds (all of them for nullptr), joined as a sentence would: "sway",
// "x11, sway, gnome or kde".
std::string DesktopNamesWith(bool TDesktopTraits::*trait);

class TDemoStage;

// One desktop for one play. Its steps run in the order they are declared;
// each throws TDriverError (or TDesktopError, for X) when it cannot be done.
// Destruction ends what StartSession started.
class TDemoDesktop {
 public:
  virtual ~TDemoDesktop() = default;

  // Returns what the play's opening line adds about the desktop, beginning
  // with ", ", or an empty string.
  virtual std::string Describe() const = 0;
  // Starts the desktop's session, or reaches the one the demo runs on.
  virtual void StartSession() = 0;
  // Starts the game through the stage and puts its board in sight.
  virtual void PlaceGame() = 0;
  // Starts the player through the stage and puts its window in sight: laid on
  // the board, where the player is laid there before Go.
  virtual void StartPlayer() = 0;
  // Returns the centre of the player's Go button on the screen once it shows.
  virtual TPoint FindGo() = 0;

  // Returns the screen's size in pixels, asked afresh.
  virtual TPoint ScreenSize() = 0;
  // Clicks the left button at `where`.
  virtual void ClickAt(TPoint where) = 0;
  virtual void MoveTo(TPoint where) = 0;
  // Writes the whole screen to `file` as a PNG.
  virtual void SaveScreenshot(const std::filesystem::path& file) = 0;

  // Returns what ended the session during the play, or nothing while it runs.
  virtual std::optional<std::string> SessionFault() = 0;
  // Returns where the desktop itself shows the board, where it can tell apart
  // from the game's own word.
  virtual std::optional<TPoint> BoardShownAt() const = 0;
  // Returns the name the play's faults give what shows the board: "sway".
  virtual std::string ShowerName() const = 0;
  // Returns by how much the press times the game reads may fall short of the
  // player's waits: where the window system stamps a press when it reads it
  // rather than as it was sent.
  virtual int StampSlackMs() const = 0;
};

// A desktop whose mouse, keyboard and screenshots are one `THands`, made by
// StartSession: the pointer and the screen go to it unchanged. A desktop that
// owns a session must let go of the hands before the session ends.
template <typename THands>
class THandsDesktop : public TDemoDesktop {
 public:
  TPoint ScreenSize() override { return FHands->ScreenSize(); }
  void ClickAt(TPoint where) override { FHands->ClickAt(where); }
  void MoveTo(TPoint where) override { FHands->MoveTo(where); }
  void SaveScreenshot(const std::filesystem::path& file) override { FHands->SaveScreenshot(file); }

 protected:
  std::optional<THands> FHands;
};

// Returns the desktop of `kind` for the play on `stage`, which must outlive it;
// nothing is started yet. Throws TDriverError when this build cannot play there.
std::unique_ptr<TDemoDesktop> MakeDemoDesktop(TDesktopKind kind, TDemoStage& stage);

}  // namespace tiledemo
