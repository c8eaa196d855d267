#pragma once
// The small rectangle operations that panes with account links use
// (right and bottom exclusive). Intersection and union keep a result
// whose edges came out inverted the right way round by swapping them.
#include "client/ui/graphics/layer.h"

struct SPoint {
    int x = 0, y = 0;
};

BND OffsetRectByPoint(BND const& r, SPoint p);
BND OffsetRectByNegPoint(BND const& r, SPoint p);
// Same width and height, the left-top corner at (x, y).
BND MoveRectTo(BND const& r, int x, int y);
BND MoveRectTo(BND const& r, SPoint p);
// Rectangles that only touch overlap (a zero-width or zero-height result);
// apart they give (0, 0, 0, 0).
void IntersectRectangles(BND const& a, BND const& b, BND& out);
void UnionRectangles(BND const& a, BND const& b, BND& out);
