// Stand-ins for the window, the screen, the mouse and the clock, all writing to
// one event list so that tests can check the order of everything a run does.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hue_value.h"
#include "pixel_picture.h"
#include "play_run.h"

namespace tileplayer::testing {

using TEvents = std::vector<std::string>;

// A board of 100 pixels, one colour per cell centre, as the screen shows it.
using TBoardColours = std::function<TColor(int column, int row)>;

inline TBoardColours Uniform(TColor color) {
  return [color](int, int) { return color; };
}

// Returns a colour whose hue value is `value`, for 1 <= value <= 100.
inline TColor ColourWithHueValue(int value) {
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
inline TBoardColours NoRectangle() {
  return [](int column, int row) { return ColourWithHueValue((column - 1) * 10 + row); };
}

class TFakeScreen final : public TScreenSource {
 public:
  explicit TFakeScreen(TEvents& events) : Events_(events) {}
  // The boards of the passes in order; after the last, the screen is grey.
  std::vector<TBoardColours> Boards;
  std::vector<TRect> Copied;

  int Width() const override { return 1920; }
  int Height() const override { return 1080; }
  void CopyRect(const TRect& source, std::uint32_t* destination, int stride) override {
    const std::size_t pass = Copied.size();
    Copied.push_back(source);
    Events_.push_back("capture");
    const TBoardColours board =
        pass < Boards.size() ? Boards[pass] : Uniform(MakeColor(128, 128, 128));
    for (int y = 0; y < CaptureSize; ++y)
      for (int x = 0; x < CaptureSize; ++x) destination[y * stride + x] = 0xFF202020u;
    for (int c = 1; c <= GridSize; ++c)
      for (int r = 1; r <= GridSize; ++r)
        destination[CellCentre(r) * stride + CellCentre(c)] = ArgbFromColor(board(c, r));
  }

 private:
  TEvents& Events_;
};

class TFakeMouse final : public TMouse {
 public:
  explicit TFakeMouse(TEvents& events) : Events_(events) {}
  std::vector<TPoint> Clicks;

  // The user moves the pointer; the next synthetic click moves it again.
  void UserMovesTo(TPoint where) {
    Position_ = where;
    Events_.push_back("user moves to " + std::to_string(where.X) + " " + std::to_string(where.Y));
  }
  void ClickAt(int X, int Y) override {
    Clicks.push_back({X, Y});
    Position_ = {X, Y};
    Events_.push_back("click " + std::to_string(X) + " " + std::to_string(Y));
  }
  TPoint CursorPos() override { return Position_; }

 private:
  TEvents& Events_;
  TPoint Position_{5, 5};
};

class TFakeClock final : public TClock {
 public:
  explicit TFakeClock(TEvents& events) : Events_(events) {}
  // Runs inside each wait, with the wait's number from 1 on, as whatever the
  // user does while the run sleeps.
  std::function<void(int)> DuringSleep;

  void Sleep(int milliseconds) override {
    Events_.push_back("sleep " + std::to_string(milliseconds));
    ++Sleeps_;
    if (DuringSleep) DuringSleep(Sleeps_);
  }

 private:
  TEvents& Events_;
  int Sleeps_ = 0;
};

class TFakeHost final : public TRunHost, public TLog, public TMessage {
 public:
  explicit TFakeHost(TEvents& events) : Events_(events) {}
  TPoint Origin{104, 230};
  std::vector<std::string> LogLines;
  std::vector<std::string> Messages;
  bool Closed = false;
  // Runs inside each round of events, as a click on Go or a close would.
  std::function<void()> DuringMessages;
  // The user closes the window while the not-found message is up.
  bool CloseDuringMessage = false;
  // Runs while the not-found message is up, as the user's hand on the mouse.
  std::function<void()> DuringMessage;

  TPoint ImageScreenOrigin() override { return Origin; }
  void Minimise() override { Events_.push_back("minimise"); }
  // Without a window manager, minimising leaves the window on the screen.
  bool WindowManagerMinimises = true;
  bool EnsureOffScreen() override {
    Events_.push_back(WindowManagerMinimises ? "off screen" : "hidden");
    return !WindowManagerMinimises;
  }
  void RunEnded(bool outermost) override {
    Events_.push_back(outermost ? "run ended" : "nested run ended");
  }
  void ProcessMessages() override {
    Events_.push_back("messages");
    if (DuringMessages) DuringMessages();
  }
  bool CloseRequested() const override { return Closed; }
  TPicture& Picture() override { return Picture_; }
  std::uint32_t* PictureBits() override { return Picture_.Bits(); }
  int PictureStride() override { return Picture_.Width(); }
  void PictureChanged() override {}
  TLog& Log() override { return *this; }
  TMessage& Message() override { return *this; }

  void AppendLine(const std::string& line) override {
    LogLines.push_back(line);
    Events_.push_back("log " + line);
  }
  void Show(const std::string& text) override {
    Messages.push_back(text);
    Events_.push_back("message " + text);
    if (CloseDuringMessage) Closed = true;
    if (DuringMessage) DuringMessage();
  }

 private:
  TEvents& Events_;
  TPixelPicture Picture_{CaptureSize, CaptureSize};
};

}  // namespace tileplayer::testing
