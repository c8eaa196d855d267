/*
 * Loads a container's children from a nested layout file, sizes the container around them and
 * keeps a tooltip layer while the mouse is over a child. The tooltip text arrives through item
 * data or a setter, and the layer comes from one builder shared by all these controls.
 */
#include "client/ui/controls/inrctrl.h"

#include "client/ui/controls/templates.h"
#include "client/ui/graphics/graph.h"

#include <algorithm>

namespace {
CInrCtrl::TooltipBuilder& Builder()
{
    static CInrCtrl::TooltipBuilder b;
    return b;
}
} // namespace

void CInrCtrl::SetTooltipBuilder(TooltipBuilder builder)
{
    Builder() = std::move(builder);
}

int CInrCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    std::u16string pane = XmlGetAttrib(element, u"pane");
    if (pane.empty())
        return 0;
    std::u16string path = u"xml\\" + pane + u".xml";
    if (!CCtrl::LoadFromXml(element, parent))
        return 0;
    if (!LoadLayout(this, path, nullptr, 0, -1, 0))
        return 0;
    FitToChildren();
    if (XmlGetAttribInt(element, u"visible") == 0)
        Show(0, 1);
    return 1;
}

void CInrCtrl::FitToChildren()
{
    CPane::FitToChildren();
    // The children's extent from the control's own corner.
    int w = 0, h = 0;
    // Children at (10, 5, 50, 30) and (0, 0, 20, 40) give a size of 50 by 40; the top left corner
    // stays put.
    for (auto const& c : m_children) {
        PANERECT r = c->GetRect();
        w = std::max(w, r.right);
        h = std::max(h, r.bottom);
    }
    SetRect(0, m_rect.left, m_rect.top, m_rect.left + w, m_rect.top + h);
}

int CInrCtrl::OnChildMouseEnter(CPaneID*, std::intptr_t)
{
    if (!m_tooltip && !m_inrTooltip.empty()) {
        if (Builder()) {
            m_tooltip = Builder()(m_inrTooltip, this);
        } else if (COBGraph* g = COBGraph::Instance()) {
            m_tooltip = g->CreateLayer(0, 0, 0, 0, 0, 0);
            if (m_tooltip)
                AttachChildLayer(m_tooltip, m_layer);
        }
    }
    ++m_enterCount;
    return 0;
}

int CInrCtrl::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (m_tooltip) {
        // Enters can nest: after two enters the first leave only lowers the count to 1, and the
        // second drops the tooltip.
        if (m_enterCount == 1 && !m_inrTooltip.empty())
            m_tooltip = nullptr;
        --m_enterCount;
    }
    return CCtrl::OnChildMouseLeave(id, param);
}

int CInrCtrl::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = reinterpret_cast<CTRLDATA*>(param);
    if (!id && record && !record->text.empty())
        m_inrTooltip = record->text;
    return 0;
}
