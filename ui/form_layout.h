// The window's stored layout, in device pixels: the picture area must match the
// game's pixels one for one, whatever scale the desktop uses.
#pragma once

namespace tileplayer {

struct TControlLayout {
  int Left;
  int Top;
  int Width;
  int Height;
};

// Form1: outer top-left on the screen, client size.
inline constexpr TControlLayout Form1Layout{211, 125, 614, 414};
inline constexpr TControlLayout Image1Layout{0, 0, 400, 400};
inline constexpr TControlLayout Button1Layout{406, 8, 200, 33};
inline constexpr TControlLayout Memo1Layout{406, 47, 200, 353};
// Opacity out of 255, so the game shows faintly through the window.
inline constexpr int AlphaBlendValue = 230;
inline constexpr const char* Form1Caption = "Form1";
inline constexpr const char* Button1Caption = "Go";
// The picture area's context menu: finding the board, also reached by
// Ctrl+F, and the pace of the runs, checked for the fast one.
inline constexpr const char* FindBoard1Caption = "Find the board";
inline constexpr const char* PlayFast1Caption = "Play fast";
// Side of the square each cell marker inverts, centred on the cell centre.
inline constexpr int MarkerSize = 5;

}  // namespace tileplayer
