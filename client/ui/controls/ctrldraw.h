#pragma once
// Drawing steps shared by the controls that compose their own pictures:
// a transparent canvas, an image repeated along an axis, an extra layer
// under a control's layer, and a layer vector set in place.
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/layer.h"

#include <string>

class CPane;

// A transparent canvas; null for an empty size.
ZRef<COBGraphCanvas> MakeClearCanvas(int width, int height);
// Repeats img from (x, y) along x (horizontal) or y over length pixels.
void TileImage(COBGraphCanvas* dst, COBGraphCanvas* img, int x, int y, int length, bool horizontal);
// A new layer at (x, y) of the given size inside parent (drawn with it);
// null without a graphics device.
ZRef<IOBPaneLayer> MakeLayerUnder(IOBPaneLayer* parent, int x, int y, int width, int height);
// Sets a vector's own value, keeping its parent.
void SetVecLocal(COBGraphVector* v, int x, int y);
// The cached canvas of an image path for a pane; null when empty or absent.
COBGraphCanvas* PaneImage(std::u16string const& path, CPane* pane);
