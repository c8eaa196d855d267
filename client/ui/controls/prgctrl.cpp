// Progress bars: loading the three children, drawing the bar and the
// highlight, and the counting number.
#include "client/ui/controls/prgctrl.h"

#include "client/ui/controls/ctrldraw.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/vector.h"


CPrgCtrlBase::CPrgCtrlBase() : TStateTrigger<long>(-1)
{
    AddTrigger(this, false);
}

namespace {

// Children 0 to 2 from the element, whose x, y and width are left as they
// were.
void LoadPrgChildren(CCtrl* ctrl, CMarkup& element)
{
    std::u16string x = element.GetAttrib(u"x"), y = element.GetAttrib(u"y"), width = element.GetAttrib(u"width");
    // Child 0, the background, from the same element at the control's corner.
    element.SetAttrib(u"x", u"0");
    element.SetAttrib(u"y", u"0");
    ZRef<CImgCtrl> background = new CImgCtrl();
    background->LoadFromXml(element, ctrl);
    // Child 1 holds the bar's rectangle, drawn by the bar layers.
    int bl = XmlGetAttribInt(element, u"bar_left"), bt = XmlGetAttribInt(element, u"bar_top");
    int bw = XmlGetAttribInt(element, u"bar_width"), bh = XmlGetAttribInt(element, u"bar_height");
    ZRef<CImgCtrl> bar = new CImgCtrl();
    if (bar->Create(ctrl, {bl, bt, bl + bw, bt + bh}, 0, -1, PANE_NO_MOUSE | PANE_NO_FOCUS))
        if (ZRef<COBGraphCanvas> c = MakeClearCanvas(bw, bh)) {
            bar->GetLayer()->AddCanvas(c, 0, true);
            bar->RestoreLayerGeometry();
        }
    if (XmlGetAttribInt(element, u"show_text")) {
        int pl = XmlGetAttribInt(element, u"padding_left"), pr = XmlGetAttribInt(element, u"padding_right");
        std::u16string valign = element.GetAttrib(u"valign");
        XmlSetAttribInt(element, u"x", pl);
        XmlSetAttribInt(element, u"width", XmlGetAttribInt(element, u"width") - pl - pr);
        if (bh >= bw)
            element.SetAttrib(u"valign", u"b");
        ZRef<CTxtCtrl> number = new CTxtCtrl();
        number->LoadFromXml(element, ctrl);
        element.SetAttrib(u"valign", valign);
    }
    element.SetAttrib(u"x", x);
    element.SetAttrib(u"y", y);
    element.SetAttrib(u"width", width);
}

// The bar image of state i from item i of "imgpath_bar"; false when empty.
bool LoadPrgBarStates(TStateMachine<long>& machine, CMarkup& element)
{
    std::u16string bars = XmlGetAttrib(element, u"imgpath_bar");
    if (bars.empty())
        return false;
    long state = 0;
    for (size_t b = 0;; ++state) {
        size_t e = bars.find(u';', b);
        machine.SetStateData(state, new IMGSTATEDATA(bars.substr(b, e == std::u16string::npos ? e : e - b)));
        if (e == std::u16string::npos)
            break;
        b = e + 1;
    }
    return true;
}

} // namespace

int CPrgCtrlBase::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CCtrl::LoadFromXml(element, parent))
        return 0;
    LoadPrgChildren(this, element);
    SetRange(XmlGetAttribInt(element, u"max"));
    if (LoadPrgBarStates(*this, element))
        SetState(0);
    if (COBGraphCanvas* h = PaneImage(XmlGetAttrib(element, u"highlight"), this))
        m_highlightImage = h;
    m_reverse = XmlGetAttribInt(element, u"reverse");
    return 1;
}

void CPrgCtrlBase::OnStateChanged(TStateTrigger<long>*, long state)
{
    IMGSTATEDATA* d = GetStateData<IMGSTATEDATA>(state);
    m_barImage = d ? PaneImage(d->path, this) : nullptr;
    Draw();
}

void CPrgCtrlBase::SetHighlight(std::int32_t amount)
{
    m_highlight = amount;
    Draw();
}

void CPrgCtrlBase::SetActive(int active)
{
    CCtrl::SetActive(active);
    for (IOBPaneLayer* l : {m_barLayer.get(), m_highlightLayer.get()})
        if (l)
            l->SetSuppressed(!active);
}

bool CPrgCtrlBase::BeginDraw(int& w, int& h, bool& horizontal)
{
    CPane* bar = GetChildByIndex(1);
    if (!m_barImage || !bar || !bar->GetLayer())
        return false;
    PANERECT r = bar->GetRect();
    w = r.right - r.left;
    h = r.bottom - r.top;
    horizontal = h < w;
    if (!m_barLayer) {
        m_barLayer = MakeLayerUnder(bar->GetLayer(), 0, 0, w, h);
        m_highlightLayer = MakeLayerUnder(bar->GetLayer(), 0, 0, w, h);
    }
    if (!m_barLayer || !m_highlightLayer)
        return false;
    int length = horizontal ? w : h;
    long long fill = m_max && m_pos ? static_cast<long long>(length) * m_pos / m_max : 0;
    m_fill = static_cast<int>(fill);
    m_barLayer->ClearCanvases();
    m_highlightLayer->ClearCanvases();
    return true;
}

void CPrgCtrlBase::UpdateNumber(std::int32_t value)
{
    auto* number = GetChild<CTxtCtrl>(2);
    if (!number)
        return;
    number->CountTo(value);
    if (m_highlightLayer && m_highlight && m_highlightTextColor) {
        m_savedTextColor = number->m_fontColor;
        number->SetFontColor(m_highlightTextColor);
    } else if (m_savedTextColor) {
        number->SetFontColor(m_savedTextColor);
    }
}

// ------------------------------------------------------------- CPrgCtrl

int CPrgCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CPrgCtrlBase::LoadFromXml(element, parent))
        return 0;
    m_barWidth = XmlGetAttribInt(element, u"bar_width");
    return 1;
}

void CPrgCtrl::SetRange(std::int32_t max)
{
    m_max = max;
    Draw();
}

void CPrgCtrl::SetPos(std::int32_t pos, int ms, int delay)
{
    if (static_cast<std::uint32_t>(pos) > static_cast<std::uint32_t>(m_max))
        pos = m_max;
    m_steps = 0;
    m_highlight = 0;
    m_shown = pos;
    m_pos = pos;
    m_time = ms;
    m_delay = delay;
    Draw();
}

void CPrgCtrl::SetShownNumber(std::int32_t n)
{
    m_shown = static_cast<std::uint32_t>(n) > static_cast<std::uint32_t>(m_max) ? m_max : n;
    Draw();
}

void CPrgCtrl::ResetTextColor()
{
    m_savedTextColor = 0xFFFFFFFFu;
    Draw();
}

void CPrgCtrl::SetBarLength(int length)
{
    CPane* bar = GetChildByIndex(1);
    if (!bar)
        return;
    PANERECT r = bar->GetRect();
    if (r.right - r.left == length)
        return;
    bar->SetRect(0, r.left, r.top, r.left + length, r.bottom);
    if (m_barLayer)
        m_barLayer->ClearCanvases();
}

void CPrgCtrl::Draw()
{
    int w, h;
    bool horizontal;
    if (!BeginDraw(w, h, horizontal))
        return;
    int length = horizontal ? w : h;
    // The layer draws its canvas over its whole size, so the canvas holds
    // the filled part only and the layer's size follows the fill.
    int cw = horizontal ? m_fill : w, ch = horizontal ? h : m_fill;
    if (ZRef<COBGraphCanvas> c = MakeClearCanvas(cw, ch)) {
        TileImage(c, m_barImage, 0, 0, m_fill, horizontal);
        m_barLayer->AddCanvas(c, 0, true);
        if (horizontal && m_highlightImage && m_highlight && m_pos) {
            long long part = static_cast<long long>(m_highlight) * length / m_pos;
            int hl = static_cast<int>(std::min<long long>(part, m_fill));
            if (ZRef<COBGraphCanvas> hc = MakeClearCanvas(m_fill, h)) {
                TileImage(hc, m_highlightImage, m_fill - hl, 0, hl, true);
                m_highlightLayer->AddCanvas(hc, 0, true);
            }
        }
    }
    COBGraphVector* pos = m_barLayer->GetPosVec();
    COBGraphVector* size = m_barLayer->GetSizeVec();
    int tx = horizontal && m_reverse ? length - m_fill : 0, ty = horizontal ? 0 : h - m_fill;
    int tw = horizontal ? m_fill : w, th = horizontal ? h : m_fill;
    if (m_time <= 0) {
        SetVecLocal(pos, tx, ty);
        SetVecLocal(size, tw, th);
    } else if (horizontal && m_steps > 0) {
        std::vector<SVecKeyFrame> frames;
        int from = size->GetLocalX();
        for (int k = 1; k <= m_steps; ++k)
            frames.push_back({m_time / m_steps, (tw - from) * k / m_steps, 0});
        size->SetMover(new CVCSmoothDiscreteMove(frames.data(), static_cast<int>(frames.size()), 0, false,
                                                 GraphClock() + m_delay));
    } else {
        int now = GraphClock() + m_delay;
        pos->SetMover(new CVCLinearInterpolation(now, m_time, tx - pos->GetLocalX(), ty - pos->GetLocalY()));
        size->SetMover(new CVCLinearInterpolation(now, m_time, tw - size->GetLocalX(), th - size->GetLocalY()));
    }
    SetVecLocal(m_highlightLayer->GetPosVec(), tx, ty);
    SetVecLocal(m_highlightLayer->GetSizeVec(), tw, th);
    if (m_time > kPrgNumberAtOnceMs) {
        SetTimer(kTimerPrgNumber, m_time, 0);
    } else {
        KillTimer(kTimerPrgNumber);
        UpdateNumber(m_shown);
    }
}

void CPrgCtrl::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kTimerPrgNumber) {
        KillTimer(kTimerPrgNumber);
        UpdateNumber(m_shown);
        return;
    }
    CCtrl::OnTimer(id, value);
}
