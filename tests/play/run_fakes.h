// Stand-ins for the window, the screen, the mouse and the clock, all writing to
// one event list so that tests can check the order of everything a run does.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board_scale.h"
#include "hue_value.h"
#include "pixel_picture.h"
#include "play_run.h"

namespace tileplayer::testing {

using TEvents = std::vector<std::string>;

// A board of 100 pixels, one colour per cell centre, as the screen shows it.
using TBoardColors = std::function<TColor(int column, int row)>;

inline TBoardColors Uniform(TColor color) {
  return [color](int, int) { return color; };
}

// Returns a colour whose hue value is `value`, for 1 <= value <= 100.
inline TColor ColorWithHueValue(int value) {
  static const std::map<int, TColor> byValue = [] {
    std::map<int, TColor> found;
    for (int step = 0; step < 6 * 255; ++step) {
      const int segment = step / 255;
      const int rising = step % 255;
      const int falling = 255 - rising;
      const int channels[6][3] = {{255, rising, 0},  {falling, 255, 0}, {0, 255, rising},
                                  {0, falling, 255}, {rising, 0, 255},  {255, 0, falling}};
      const auto* c = channels[segment];
      const TColor color = MakeColor(c[0], c[1], c[2]);
      found.emplace(HueValue(color), color);
    }
    return found;
  }();
  return byValue.at(value);
}

// Every cell a hue of its own: no rectangle anywhere.
inline TBoardColors NoRectangle() {
  return [](int column, int row) { return ColorWithHueValue((column - 1) * 10 + row); };
}

// A fake screen that changes only when it is captured: a settled capture of it
// looks once, after one sleep of SettleMs, and keeps its first capture.
class TStillFakeScreen : public TScreenSource {
 protected:
  bool RecaptureIfChanged(const TRect&) override { return false; }
  int WatchPollMs() const override { return SettleMs; }
};

class TFakeScreen final : public TStillFakeScreen {
 public:
  explicit TFakeScreen(TEvents& events) : FEvents(events) {}
  // The boards of the passes in order; after the last, the screen is grey.
  std::vector<TBoardColors> Boards;
  std::vector<TRect> Copied;
  // The pixels read one by one from each of the last few captures, the
  // newest last, and how often the whole capture was converted.
  mutable std::vector<std::vector<TPoint>> PixelsRead;
  mutable int WholeCopies = 0;

  int Width() const override { return 1920; }
  int Height() const override { return 1080; }
  void Capture(const TRect& source) override {
    const std::size_t pass = Copied.size();
    Copied.push_back(source);
    FEvents.push_back("capture");
    FBoard = pass < Boards.size() ? Boards[pass] : Uniform(MakeColor(128, 128, 128));
    // Kept short, so that long runs measured on this fake stay small.
    if (PixelsRead.size() == 4) PixelsRead.erase(PixelsRead.begin());
    PixelsRead.emplace_back();
  }
  std::uint32_t CapturedPixel(int x, int y) const override {
    if (!PixelsRead.empty()) PixelsRead.back().push_back({x, y});
    for (int c = 1; c <= GridSize; ++c)
      for (int r = 1; r <= GridSize; ++r)
        if (x == CellCenter(c) && y == CellCenter(r)) return ArgbFromColor(FBoard(c, r));
    return Background;
  }
  void CopyCaptured(std::uint32_t* destination, int stride) const override {
    ++WholeCopies;
    for (int y = 0; y < CaptureSize; ++y)
      for (int x = 0; x < CaptureSize; ++x) destination[y * stride + x] = Background;
    for (int c = 1; c <= GridSize; ++c)
      for (int r = 1; r <= GridSize; ++r)
        destination[CellCenter(r) * stride + CellCenter(c)] = ArgbFromColor(FBoard(c, r));
  }

  // What the fake screen shows between the cell centres.
  static constexpr std::uint32_t Background = 0xFF202020u;

 private:
  TEvents& FEvents;
  TBoardColors FBoard = Uniform(MakeColor(0, 0, 0));
};

// A whole screen of painted pixels, gray until boards are painted on it.
class TPaintedScreen final : public TStillFakeScreen {
 public:
  // A screen of `Width` x `Height` pixels whose top-left pixel is `Origin`.
  TPaintedScreen(int width, int height, TEvents& events, TPoint origin = {0, 0})
      : FWidth(width),
        FHeight(height),
        FOrigin(origin),
        FPixels(std::size_t(width) * height, 0xFF808080u),
        FEvents(events) {}

  // Runs before each capture, with the number of captures before it, as the
  // game changing its board would.
  std::function<void(int captures)> BeforeCapture;

  // Paints a board of 31-pixel tiles with its top-left corner at (x, y), each
  // tile of a hue of its own unless `colors` says otherwise, drawn at `scale`.
  void PaintBoard(int x, int y, const TBoardColors& colors = NoRectangle(), double scale = 1) {
    const int half = static_cast<int>(15 * scale);
    for (int column = 1; column <= GridSize; ++column)
      for (int row = 1; row <= GridSize; ++row) {
        const std::uint32_t color = ArgbFromColor(colors(column, row));
        const int cx = x - FOrigin.X + ScaledPixel(CellCenter(column), scale);
        const int cy = y - FOrigin.Y + ScaledPixel(CellCenter(row), scale);
        for (int dy = -half; dy <= half; ++dy)
          for (int dx = -half; dx <= half; ++dx)
            FPixels[std::size_t(cy + dy) * FWidth + cx + dx] = color;
      }
  }

  // Whether a settled capture looks at it again at every poll, as at a screen
  // that may change between any two looks; otherwise it changes only when
  // captured outside a settled capture.
  bool Live = false;

  int Width() const override { return FOrigin.X + FWidth; }
  int Height() const override { return FOrigin.Y + FHeight; }
  TPoint Origin() const override { return FOrigin; }
  // The squares captured, in order.
  std::vector<TRect> Captured;
  void Capture(const TRect& source) override {
    if (BeforeCapture) BeforeCapture(FCaptures);
    ++FCaptures;
    Captured.push_back(source);
    FEvents.push_back("capture " + std::to_string(source.Right - source.Left) + "x" +
                      std::to_string(source.Bottom - source.Top));
    FCaptured = source;
  }
  std::uint32_t CapturedPixel(int x, int y) const override {
    return FPixels[std::size_t(FCaptured.Top - FOrigin.Y + y) * FWidth + FCaptured.Left -
                   FOrigin.X + x];
  }
  // Paints the rectangle `Area` (right and bottom exclusive) in `Color`, as a
  // window over the screen shows.
  void PaintRect(const TRect& area, std::uint32_t color) {
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x)
        FPixels[std::size_t(y - FOrigin.Y) * FWidth + x - FOrigin.X] = color;
  }
  void CopyCaptured(std::uint32_t* destination, int stride) const override {
    for (int y = 0; y < FCaptured.Bottom - FCaptured.Top; ++y)
      for (int x = 0; x < FCaptured.Right - FCaptured.Left; ++x)
        destination[std::size_t(y) * stride + x] = CapturedPixel(x, y);
  }

 protected:
  bool RecaptureIfChanged(const TRect& source) override {
    if (!Live) return false;
    Capture(source);
    return true;
  }
  int WatchPollMs() const override { return Live ? SettlePollMs : SettleMs; }

 private:
  int FWidth;
  int FHeight;
  TPoint FOrigin;
  std::vector<std::uint32_t> FPixels;
  TEvents& FEvents;
  TRect FCaptured;
  int FCaptures = 0;
};

class TFakeMouse final : public TMouse {
 public:
  explicit TFakeMouse(TEvents& events) : FEvents(events) {}
  std::vector<TPoint> Clicks;
  // Runs after each click, as the game taking it would.
  std::function<void()> AfterClick;

  // The user moves the pointer; the next synthetic click moves it again.
  void UserMovesTo(TPoint where) {
    FPosition = where;
    FEvents.push_back("user moves to " + std::to_string(where.X) + " " + std::to_string(where.Y));
  }
  void ClickAt(int x, int y) override {
    Clicks.push_back({x, y});
    FPosition = {x, y};
    FMarked = FPosition;
    FEvents.push_back("click " + std::to_string(x) + " " + std::to_string(y));
    if (AfterClick) AfterClick();
  }
  void Mark() override { FMarked = FPosition; }
  bool UserInputSinceMark() override { return FPosition != FMarked; }
  void MoveOutOfSight() override {
    FPosition = {-1, -1};
    FMarked = FPosition;
    FEvents.push_back("pointer out of sight");
  }

 private:
  TEvents& FEvents;
  TPoint FPosition{5, 5};
  TPoint FMarked{5, 5};
};

// A clock whose time passes only in its sleeps.
class TFakeClock final : public TClock {
 public:
  explicit TFakeClock(TEvents& events) : FEvents(events) {}
  // Runs inside each wait, with the wait's number from 1 on, as whatever the
  // user does while the run sleeps; the clock reads the wait's end by then.
  std::function<void(int)> DuringSleep;
  // Whether each sleep is written to the event list.
  bool Logged = true;

  void Sleep(int milliseconds) override {
    if (Logged) FEvents.push_back("sleep " + std::to_string(milliseconds));
    ++FSleeps;
    FNow += milliseconds;
    if (DuringSleep) DuringSleep(FSleeps);
  }
  std::int64_t NowMs() override { return FNow; }

 private:
  TEvents& FEvents;
  int FSleeps = 0;
  std::int64_t FNow = 0;
};

// A screen whose square shows, at each moment of a fake clock, the board that
// `Shows` gives for that moment; every pixel off the cell centres is
// background. A settled capture of it looks every SettlePollMs.
class TTimedScreen final : public TScreenSource {
 public:
  explicit TTimedScreen(TClock& clock) : FClock(clock) {}
  std::function<TBoardColors(std::int64_t ms)> Shows = [](std::int64_t) {
    return Uniform(MakeColor(0, 0, 255));
  };
  // Background pixels that the screen shows in another colour at a moment,
  // as a pointer drawn into a copy would be.
  std::function<std::vector<TPoint>(std::int64_t ms)> Marked = [](std::int64_t) {
    return std::vector<TPoint>{};
  };
  int Captures = 0;

  int Width() const override { return 1920; }
  int Height() const override { return 1080; }
  void Capture(const TRect&) override {
    ++Captures;
    const std::int64_t now = FClock.NowMs();
    FBoard = Shows(now);
    FMarked = Marked(now);
  }
  std::uint32_t CapturedPixel(int x, int y) const override {
    for (const TPoint& marked : FMarked)
      if (marked == TPoint{x, y}) return 0xFFFFFFFFu;
    if ((x - SampleOffset) % CellPitch == 0 && (y - SampleOffset) % CellPitch == 0 &&
        x >= SampleOffset && y >= SampleOffset && x <= CellCenter(GridSize) &&
        y <= CellCenter(GridSize))
      return ArgbFromColor(
          FBoard((x - SampleOffset) / CellPitch + 1, (y - SampleOffset) / CellPitch + 1));
    return Background;
  }
  void CopyCaptured(std::uint32_t* destination, int stride) const override {
    for (int y = 0; y < CaptureSize; ++y)
      for (int x = 0; x < CaptureSize; ++x) destination[y * stride + x] = CapturedPixel(x, y);
  }

  static constexpr std::uint32_t Background = 0xFF202020u;

 private:
  TClock& FClock;
  TBoardColors FBoard = Uniform(MakeColor(0, 0, 0));
  std::vector<TPoint> FMarked;
};

class TFakeHost final : public TRunHost, public TLog, public TMessage {
 public:
  explicit TFakeHost(TEvents& events) : FEvents(events) {}
  // Where the board the run plays lies; nothing plays a window system that
  // keeps windows' places to itself.
  std::optional<TPoint> Origin = TPoint{104, 230};
  // The scale the board at Origin is drawn at.
  double Scale = 1;
  std::vector<std::string> LogLines;
  std::vector<std::string> Messages;
  bool Closed = false;
  // Runs inside each round of events, as a click on Go or a close would.
  std::function<void()> DuringMessages;
  // The pictures the passes handed over, in order.
  std::vector<TCapturedPicture> Pictures;
  // The user closes the window while the not-found message is up.
  bool CloseDuringMessage = false;
  // Runs while the not-found message is up, as the user's hand on the mouse.
  std::function<void()> DuringMessage;
  TPace RunPace = TPace::Steady;

  std::optional<TBoardPlace> BoardPlace() override {
    if (!Origin) return std::nullopt;
    return TBoardPlace{*Origin, Scale};
  }
  void Minimize() override { FEvents.push_back("minimise"); }
  // Without a window manager, minimising leaves the window on the screen.
  bool WindowManagerMinimizes = true;
  bool EnsureOffScreen() override {
    FEvents.push_back(WindowManagerMinimizes ? "off screen" : "hidden");
    return !WindowManagerMinimizes;
  }
  void RunEnded(bool outermost) override {
    FEvents.push_back(outermost ? "run ended" : "nested run ended");
  }
  void ProcessMessages() override {
    FEvents.push_back("messages");
    if (DuringMessages) DuringMessages();
  }
  bool CloseRequested() const override { return Closed; }
  TPace Pace() const override { return RunPace; }
  void PictureCaptured(const TCapturedPicture& picture) override { Pictures.push_back(picture); }
  TLog& Log() override { return *this; }
  TMessage& Message() override { return *this; }

  void AppendLine(const std::string& line) override {
    LogLines.push_back(line);
    FEvents.push_back("log " + line);
  }
  void Show(const std::string& text) override {
    Messages.push_back(text);
    FEvents.push_back("message " + text);
    if (CloseDuringMessage) Closed = true;
    if (DuringMessage) DuringMessage();
  }

 private:
  TEvents& FEvents;
};

}  // namespace tileplayer::testing
