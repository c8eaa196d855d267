// The dot pager: its dots and buttons.
#include "client/ui/controls/prevnextdot.h"

#include "client/ui/panes/paneman.h"

PPrevNextDot::PPrevNextDot()
{
    RegisterChildCreator(&NewPane<CCloseBtn>, SStaticID {2});
}

void PPrevNextDot::BuildDots(int records)
{
    for (ZRef<CPane> const& dot : m_dots)
        CPane::RemoveChild(this, dot.get());
    m_dots.clear();
    if (records <= 1) {
        Show(0, 0);
        return;
    }
    const int width = records * kDotSpacing;
    PANERECT r = GetRect();
    SetRect(0, r.left, r.top, r.right + width, r.bottom);
    r = GetRect();
    SetPosition(r.left - width / 2, r.top, 0);
    CPane* prev = GetChildByIndex(0);
    int x = prev ? prev->GetRect().right - prev->GetRect().left + kDotGap : kDotGap;
    for (int i = 0; i < records; ++i) {
        ZRef<CPrevNextDotImg> dot = new CPrevNextDotImg(this);
        if (!dot->Create())
            break;
        dot->Show(1, 0);
        if (CPane* normal = dot->GetChildByIndex(0))
            normal->Show(1, 0);
        if (CPane* lit = dot->GetChildByIndex(1))
            lit->Show(0, 0);
        dot->SetPosition(x, kDotTop, 0);
        m_dots.push_back(dot);
        x += kDotSpacing;
    }
    for (int child : {1, 2})
        if (CPane* button = GetChildByIndex(child))
            button->SetPosition(x, button->GetRect().top, 0);
    Show(1, 0);
}

void PPrevNextDot::Refresh(CSelCtrlBase& list, bool pagingAllowed)
{
    const bool next = list.HasNextPage();
    if (pagingAllowed) {
        if (CPrevBtn* prev = GetNthDescendant<CPrevBtn>(0, true))
            prev->Enable(list.HasPrevPage() ? 1 : 0);
        if (CNextBtn* nextButton = GetNthDescendant<CNextBtn>(0, true)) {
            nextButton->Enable(next ? 1 : 0);
            nextButton->Show(next ? 1 : 0, 1);
        } else if (CPane* hidden = GetChildByIndex(1); hidden && next) {
            // A hidden next button is not found among the visible ones; it
            // comes back when a page follows again.
            hidden->Enable(1);
            hidden->Show(1, 1);
        }
    }
    if (CPane* close = GetChildByIndex(2))
        close->Show(next ? 0 : 1, 1);
    for (int i = 0; i < static_cast<int>(m_dots.size()); ++i)
        if (CPane* lit = m_dots[static_cast<size_t>(i)]->GetChildByIndex(1))
            lit->Show(i == list.GetPage() ? 1 : 0, 0);
}
