// The polygon graph: its series and their drawing.
#include "client/screens/squad/polygongraph.h"

#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/layer.h"

#include <cmath>

namespace {

// Half-up rounding of a non-negative coordinate, cut toward zero below 0,
// as the drawing has always placed its corners.
int PolygonRound(float v) { return static_cast<int>(v + 0.5f); }

} // namespace

// Scales both axes on their own, so a wide control gives an ellipse-like figure. Values {100, 50,
// 100, 50} on 100 x 100 give (50,0), (75,50), (50,100) and (25,50). A value above 100 lands
// outside the border and is not clamped; an empty list skips the loop, so n is never a zero
// divisor.
std::vector<SPolygonPoint> PolygonGraphCorners(std::vector<std::int32_t> const& values, int w, int h)
{
    std::vector<SPolygonPoint> out;
    const int n = static_cast<int>(values.size());
    const float halfW = static_cast<float>(w) * 0.5f;
    const float halfH = static_cast<float>(h) * 0.5f;
    for (int i = 0; i < n; ++i) {
        const float theta = static_cast<float>(i) * 6.2831855f / static_cast<float>(n);
        const float r = static_cast<float>(values[static_cast<std::size_t>(i)]) / 100.0f;
        const float x = halfW + r * halfW * std::sin(theta);
        const float y = halfH - r * halfH * std::cos(theta);
        out.push_back({PolygonRound(x), PolygonRound(y)});
    }
    return out;
}

void CPolygonGraph::SetSeries(std::int32_t key, std::vector<std::int32_t> values, std::uint32_t colour)
{
    // Creates the entry when the key is new, so adding and replacing are the same call.
    SSeries& s = m_series[key];
    s.values = std::move(values);
    s.colour = colour;
    UpdateAll();
}

void CPolygonGraph::ClearSeries()
{
    m_series.clear();
    UpdateAll();
}

void CPolygonGraph::OnUpdate()
{
    SetColorFill(1, 0x00FFFFFFu);
    COBGraphCanvas* canvas = m_layer ? m_layer->GetCanvas() : nullptr;
    if (!canvas)
        return;
    const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    // The map is walked in ascending key order, so where polygons cross, the higher key is drawn
    // over the lower.
    for (auto const& [key, s] : m_series) {
        const std::vector<SPolygonPoint> p = PolygonGraphCorners(s.values, w, h);
        for (std::size_t i = 1; i < p.size(); ++i)
            DrawLine(canvas, p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, s.colour);
        // The closing edge from last corner to first; back() and front() need at least one corner.
        if (!p.empty())
            DrawLine(canvas, p.back().x, p.back().y, p.front().x, p.front().y, s.colour);
    }
}

CPolygonGraph* GetPolygonGraphChild(CPane* pane, int index)
{
    return pane ? dynamic_cast<CPolygonGraph*>(pane->GetChildByIndex(index)) : nullptr;
}
