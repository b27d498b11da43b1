// Chooses the next move: four equal cells at the corners of a rectangle.
#pragma once

#include <string>

#include "board_types.h"
#include "message.h"

namespace tileplayer {

// The message shown when the board holds no rectangle the finder looks for.
inline constexpr const char* NotFoundText = "找不到！";

// Searches Board for four equal cells at the corners of a near-square rectangle,
// largest first; within a size the upper top-left corner wins, then the left one,
// and at one corner the wider rectangle beats the taller. Writes the winner's
// columns and rows to `CornerRect`. When there is none it shows NotFoundText
// through `message` and leaves `CornerRect` unchanged. Returns whether a
// rectangle was found.
bool FindRectangle(TRect& CornerRect, TMessage& message);

// Returns the log line of a chosen rectangle: "Left Top Right Bottom".
std::string CornerRectLine(const TRect& CornerRect);

}  // namespace tileplayer
