#pragma once
// CPolygonGraph: closed polygons (radar graphs) of percentage values drawn
// on the control's own canvas, one per series key, each in its colour.
#include "client/ui/controls/ctrl.h"

#include <cstdint>
#include <map>
#include <vector>

class CPolygonGraph : public CCtrl {
public:
    struct SSeries {
        std::uint32_t colour = 0;
        std::vector<std::int32_t> values;
    };
    // Replaces the series of that key and redraws.
    void SetSeries(std::int32_t key, std::vector<std::int32_t> values, std::uint32_t colour);
    // Drops every series and redraws.
    void ClearSeries();
    std::map<std::int32_t, SSeries> const& Series() const { return m_series; }

    void OnUpdate() override;

private:
    std::map<std::int32_t, SSeries> m_series;
};

struct SPolygonPoint {
    int x = 0, y = 0;
    bool operator==(SPolygonPoint const&) const = default;
};
// The corners of a series on a control of width w and height h: axis i at
// i x 2pi / n clockwise from straight up, value 100 on the border.
std::vector<SPolygonPoint> PolygonGraphCorners(std::vector<std::int32_t> const& values, int w, int h);
// The pane's direct child with that index when it is a polygon graph.
CPolygonGraph* GetPolygonGraphChild(CPane* pane, int index);
