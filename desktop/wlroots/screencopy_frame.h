// One wlr-screencopy copy while the compositor describes its buffer and makes
// it: the one place that answers the frame's events.
#pragma once

#include <cstdint>
#include <string>

struct zwlr_screencopy_frame_v1;

namespace tileplayer {

class TShmBuffer;

struct TScreencopyFrame {
  zwlr_screencopy_frame_v1* Handle = nullptr;
  // The memory the copy is written to; set before Listen.
  TShmBuffer* Buffer = nullptr;
  // The version of wlr-screencopy the manager was bound at.
  std::uint32_t Version = 0;
  // Whether the compositor makes the copy only once the output is damaged
  // (copy_with_damage, version 2 and up).
  bool WithDamage = false;

  bool HasReadableBuffer = false;
  std::uint32_t Format = 0;
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  bool SawUnreadable = false;
  std::uint32_t UnreadableFormat = 0;
  bool CopyAsked = false;
  bool YInvert = false;
  bool Ready = false;
  // The copy was refused or could not be asked for; Error says why where the
  // fault is this program's or the compositor's description, and is empty
  // where the compositor failed the copy (its output went away).
  bool Failed = false;
  std::string Error;

  bool Finished() const { return Ready || Failed; }

  // Answers Handle's events from now on. The frame must stay where it is
  // until Handle is destroyed, and never throws into libwayland.
  void Listen();
  // Hands the compositor a buffer of the layout it described, once.
  void AskCopy();
};

}  // namespace tileplayer
