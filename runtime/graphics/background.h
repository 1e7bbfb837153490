// The main window's painted background: the two-part gradient, the picture
// and the three texts, drawn once into an off-screen bitmap as large as the
// screen (g_Setup.BackgroundDc) and copied to the window whenever it needs
// erasing. The slideshow draws into the same bitmap.
//
// Windows only; the row colours (gradient.h) and the places of the picture
// and the texts (background_layout.h) are portable.
#pragma once

#include <windows.h>

#include <cstdint>

// The background rectangle: the work area (or the desktop's rectangle, or
// the main window's client rectangle when windowed). Right and bottom are
// also the width and height.
struct BackgroundArea {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Makes the off-screen context (a bitmap of the screen's size), draws the
// gradient, the picture and the texts into it and copies it to `window`.
// False when the context cannot be made or the copy fails (the context is
// deleted then); "Graphics initialization failed" is the caller's to show.
bool BuildBackground(HWND window, const BackgroundArea& area);

// WM_ERASEBKGND: copies the off-screen bitmap onto `dc` at (0, 0) with the
// background's size. False when there is no background.
bool PaintBackground(HDC dc);

// Deletes the off-screen context and its bitmap (clean-up, display change).
void DestroyBackground();

// The area the last BuildBackground drew.
const BackgroundArea& CurrentBackgroundArea();

// The steps of BuildBackground, each drawing into `dc` (the off-screen
// context) over the current area:
// rows startRow .. endRow - 1 filled, one brush a row, with the colours of
// GradientRows (graphics/gradient.h) from `from` towards `to` by `steps`;
void DrawGradient(HDC dc, uint32_t from, uint32_t to, int32_t endRow, int32_t steps, int32_t startRow);
// the package's picture, placed, stretched or tiled, black transparent when
// the options ask (graphics/background_layout.h); a picture that cannot be
// read is left out;
void DrawBackgroundPicture(HDC dc);
// the title, the subtitle and the corner text with their shadows.
void DrawBackgroundTexts(HDC dc);
