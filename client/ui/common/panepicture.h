#pragma once
// Pictures of pane trees: a pane with its visible descendants drawn into one
// canvas, and the half-transparent copy of a pane that follows the mouse
// while the pane is dragged.
#include "client/core/framework/zref.h"

class COBGraphCanvas;
class CPane;

// The copy's transparency: about half.
constexpr int kDragPictureAlpha = 0x88;

// Copies the pane's canvas into `canvas` at (x, y) with `alpha` (a blit
// mode: 255 over, 0-254 over with that alpha), then each visible child in
// index order at its offset, recursively.
void DrawPaneTree(COBGraphCanvas* canvas, CPane* pane, int x, int y, int alpha);

// A pane on the root over the source, showing the source's picture on
// white at kDragPictureAlpha, pressed at (x, y) in its own coordinates so
// that it follows the mouse until the button is released. Null without a
// root pane.
ZRef<CPane> BeginPaneDrag(CPane* source, int x, int y);
