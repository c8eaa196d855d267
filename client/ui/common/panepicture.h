#pragma once
// Pictures of pane trees: a pane with its visible descendants drawn into one
// canvas, and the half-transparent copy of a pane that follows the mouse
// while the pane is dragged; rows of star pictures.
#include "client/core/framework/zref.h"

#include <string>

class COBGraphCanvas;
class CPane;

// The copy's transparency: about half.
constexpr int kDragPictureAlpha = 0x88;

// Copies the pane's canvas into `canvas` at (x, y) with `alpha` (a blit
// mode: 255 over, 0-254 over with that alpha), then each visible child in
// index order at its offset, recursively.
void DrawPaneTree(COBGraphCanvas* canvas, CPane* pane, int x, int y, int alpha);

// Creates `dragged` on the root over the source, showing the source's
// picture on white at kDragPictureAlpha, pressed at (x, y) in its own
// coordinates so that it follows the mouse until the button is released
// (when it is a moving pane). False without a root pane.
bool BeginPaneDrag(CPane* dragged, CPane* source, int x, int y);

// A row of stars ending at `right`: n counts half stars, drawn as n / 2
// full stars and, for an odd n, one half star, at y. The extra picture
// (none when empty) is centred one half-star width left of the row's
// start, on the full stars' middle. Empty star paths take the mini set.
void DrawStarRow(COBGraphCanvas* canvas, int right, int y, int n, std::u16string const& full = {},
                 std::u16string const& half = {}, std::u16string const& extra = {});
constexpr char16_t kStarRowFull[] = u"waitingroom\\_star_mini.tga";
constexpr char16_t kStarRowHalf[] = u"waitingroom\\_star_mini1.tga";
