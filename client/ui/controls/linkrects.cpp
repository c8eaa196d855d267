// Rectangle operations of the account-link panes.
#include "client/ui/controls/linkrects.h"

#include <algorithm>
#include <utility>

namespace {

void Order(BND& r)
{
    if (r.right < r.left)
        std::swap(r.left, r.right);
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
}

// One axis of the overlap test as the containers always made it: each
// span starts at or after the other's start, or reaches it.
bool SpansMeet(int aLow, int aHigh, int bLow, int bHigh)
{
    return (aLow >= bLow || aHigh >= bLow) && (bLow >= aLow || bHigh >= aLow);
}

} // namespace

BND OffsetRectByPoint(BND const& r, SPoint p) { return {r.left + p.x, r.top + p.y, r.right + p.x, r.bottom + p.y}; }

BND OffsetRectByNegPoint(BND const& r, SPoint p) { return {r.left - p.x, r.top - p.y, r.right - p.x, r.bottom - p.y}; }

BND MoveRectTo(BND const& r, int x, int y) { return {x, y, x + (r.right - r.left), y + (r.bottom - r.top)}; }

BND MoveRectTo(BND const& r, SPoint p) { return MoveRectTo(r, p.x, p.y); }

void IntersectRectangles(BND const& a, BND const& b, BND& out)
{
    if (!SpansMeet(a.left, a.right, b.left, b.right) || !SpansMeet(a.top, a.bottom, b.top, b.bottom)) {
        out = {0, 0, 0, 0};
        return;
    }
    out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    Order(out);
}

void UnionRectangles(BND const& a, BND const& b, BND& out)
{
    out = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
    Order(out);
}
