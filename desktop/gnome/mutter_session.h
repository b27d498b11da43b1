// One remote desktop session of Mutter, over the session bus: the screen cast
// of the primary monitor and the pointer input ride on it together.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace tileplayer {

// Linux's code of the left button, as Mutter's input takes it.
inline constexpr std::int32_t LeftButtonCode = 0x110;

// A started remote desktop session with one stream recording the primary
// monitor, the pointer left out of its pixels and sent as metadata instead.
// Its D-Bus connection is its own; Mutter ends the session when it closes.
class TMutterSession {
 public:
  // Creates and starts the session and waits at most `Patience` for Mutter to
  // publish the stream in PipeWire. Throws TDesktopError when there is no
  // session bus, Mutter's interfaces are not on it, or Mutter refuses.
  explicit TMutterSession(std::chrono::milliseconds patience);
  ~TMutterSession();
  TMutterSession(const TMutterSession&) = delete;
  TMutterSession& operator=(const TMutterSession&) = delete;

  // Returns the PipeWire node the stream's frames come from.
  std::uint32_t NodeId() const;
  // Moves the pointer to monitor point (X, Y), in Mutter's logical pixels, and
  // returns once Mutter has taken the request. Throws TDesktopError on failure.
  void MovePointer(double x, double y);
  // Moves the pointer by nothing, which makes Mutter create the session's
  // virtual pointer, and returns once Mutter has taken the request. Throws
  // TDesktopError on failure.
  void NudgePointer();
  // Presses or releases `Button` and returns once Mutter has taken the request.
  // Throws TDesktopError on failure.
  void PressButton(std::int32_t button, bool pressed);
  // Presses or releases the key of X keysym `keysym` and returns once Mutter
  // has taken the request. Throws TDesktopError on failure.
  void PressKey(std::uint32_t keysym, bool pressed);
  // Turns the vertical scroll wheel by `steps` notches (down when positive)
  // and returns once Mutter has taken the request. Throws TDesktopError on
  // failure.
  void Scroll(int steps);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Returns an empty string when Mutter's screen cast is on the session bus, else
// what is missing in one clause for the user.
std::string MutterProblem();

}  // namespace tileplayer
