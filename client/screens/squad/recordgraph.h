#pragma once
// The record graph: five match ratings (0.0 to 10.0) as bars that grow to
// their value over a second and then show it above their top, with a line
// at their average. The caller computes the ratings and the average.
#include "client/ui/controls/inrctrl.h"

#include <array>
#include <cstdint>
#include <string>

// A rating, a win rate or an average as the records show it: "%2.1f".
std::u16string RecordValueText(double value);
// The bar's position of a rating: ten times it, truncated (6.99 gives 69).
int RecordBarPosition(float value);
// The average line's y in the graph for a bar range h: (h + 33) - h x
// average / 10, truncated toward zero.
int RecordAverageLineY(int barRange, float average);
// The value text's y in its gauge: 2 pixels above the filled part.
int RecordValueTextY(int gaugeHeight, int barHeight, float value, int textHeight);

// Children: 0 the bar (CPrgCtrl), 1 the value text.
class CRecordGraphGauge : public CInrCtrl {
public:
    enum : int { kBar = 0, kValue = 1 };
    // The show-value timer ('rggv'), and how long the bar grows.
    static constexpr std::int32_t kShowValueTimer = 0x72676776;
    static constexpr int kGrowMs = 1000;
    CRecordGraphGauge();
    ~CRecordGraphGauge() override;
    // The value written "%2.1f" into child 1, which stands above the bar.
    void SetValue(float value);
    float Value() const { return m_value; }
    // The bar from 0 to its value over kGrowMs; the value text shows at
    // the end (at once for a value of 0 or less).
    void OnUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

private:
    float m_value = 0;
};

// Children: 0-4 layout labels, 5 the average's text, 6-10 the gauges left
// to right, 11 the average line.
class CRecordGraph : public CInrCtrl {
public:
    enum : int { kAverageText = 5, kFirstGauge = 6, kGauges = 5, kAverageLine = 11 };
    // The average text's rectangle, and the line's x.
    static constexpr int kAverageLeft = 288, kAverageTop = 58, kAverageRight = 338, kAverageBottom = 104;
    static constexpr int kAverageLineX = 41;
    CRecordGraph();
    ~CRecordGraph() override;
    int OnInitialUpdate() override;
    void SetRecord(float average, std::array<float, 5> const& values);
    CRecordGraphGauge* Gauge(int i) { return GetChild<CRecordGraphGauge>(kFirstGauge + i); }
};
