// The record graph of five match ratings and their average.
#include "client/screens/squad/recordgraph.h"

#include "client/core/app/localizedtext.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <cstdio>

std::u16string RecordValueText(double value)
{
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%2.1f", value);
    std::u16string out;
    for (int i = 0; i < n && i < static_cast<int>(sizeof buf); ++i)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buf[i])));
    return out;
}

int RecordBarPosition(float value) { return static_cast<int>(value * 10); }

int RecordAverageLineY(int barRange, float average)
{
    return static_cast<int>((barRange + 33) - barRange * average / 10.0);
}

int RecordValueTextY(int gaugeHeight, int barHeight, float value, int textHeight)
{
    return static_cast<int>(gaugeHeight - barHeight * value / 10.0 - textHeight - 2);
}

namespace {

int Height(CPane* p)
{
    if (!p)
        return 0;
    const PANERECT r = p->GetRect();
    return r.bottom - r.top;
}

void MoveToY(CPane* p, int x, int y)
{
    if (p)
        p->SetPosition(x, y, 0);
}

} // namespace

CRecordGraphGauge::CRecordGraphGauge()
{
    RegisterChildCreator(&NewPane<CPrgCtrl>, SStaticID {kBar});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kValue});
}

CRecordGraphGauge::~CRecordGraphGauge() = default;

void CRecordGraphGauge::SetValue(float value)
{
    m_value = value;
    auto* text = GetChild<CTxtCtrl>(kValue);
    if (!text)
        return;
    text->SetText(RecordValueText(value), 1);
    const PANERECT r = text->GetRect();
    MoveToY(text, r.left, RecordValueTextY(Height(this), Height(GetChildByIndex(kBar)), value, Height(text)));
}

void CRecordGraphGauge::OnUpdate()
{
    KillTimer(kShowValueTimer);
    CPane* text = GetChildByIndex(kValue);
    if (text)
        text->Show(0, 0);
    if (auto* bar = GetChild<CPrgCtrl>(kBar)) {
        bar->SetPos(0, 0, 0);
        bar->SetPos(RecordBarPosition(m_value), kGrowMs, 0);
    }
    if (m_value > 0)
        SetTimer(kShowValueTimer, kGrowMs, 0);
    else if (text)
        text->Show(1, 0);
    CInrCtrl::OnUpdate();
}

void CRecordGraphGauge::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kShowValueTimer) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    KillTimer(kShowValueTimer);
    if (CPane* text = GetChildByIndex(kValue))
        text->Show(1, 0);
}

CRecordGraph::CRecordGraph()
{
    // Children 0 to 4 are the layout's own labels and images.
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kAverageText});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kAverageLine});
    for (int i = 0; i < kGauges; ++i)
        RegisterChildCreator(&NewPane<CRecordGraphGauge>, SStaticID {kFirstGauge + i});
}

CRecordGraph::~CRecordGraph() = default;

int CRecordGraph::OnInitialUpdate()
{
    if (CPane* text = GetChildByIndex(kAverageText))
        text->SetRect(0, kAverageLeft, kAverageTop, kAverageRight, kAverageBottom);
    return CInrCtrl::OnInitialUpdate();
}

void CRecordGraph::SetRecord(float average, std::array<float, 5> const& values)
{
    auto* text = GetChild<CTxtCtrl>(kAverageText);
    if (text)
        text->SetText(ToU16String(FormatLocalized(u"평균평점\n<font height=18>%2.1f</font>", static_cast<double>(average))), 1);
    CRecordGraphGauge* first = Gauge(0);
    auto* bar = first ? first->GetChild<CPrgCtrl>(CRecordGraphGauge::kBar) : nullptr;
    const int h = bar ? bar->GetMax() : 0;
    const int y = RecordAverageLineY(h, average);
    MoveToY(GetChildByIndex(kAverageLine), kAverageLineX, y);
    if (text) {
        const PANERECT r = text->GetRect();
        MoveToY(text, r.left, y + 6 - Height(text));
    }
    for (int i = 0; i < kGauges; ++i)
        if (CRecordGraphGauge* g = Gauge(i))
            g->SetValue(values[static_cast<std::size_t>(i)]);
}
