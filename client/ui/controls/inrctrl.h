#pragma once
// Inner containers ("inr" with sel="0"): their children come from a nested
// layout "xml\<pane>.xml"; they show a tooltip while the mouse is inside.
#include "client/ui/controls/ctrl.h"

#include <functional>

class CInrCtrl : public CCtrl {
public:
    // Builds the tooltip layer for a text beside the control (the screens'
    // shared hover box); the default makes an empty layer on the control's.
    using TooltipBuilder = std::function<ZRef<IOBPaneLayer>(std::u16string const& text, CPane* owner)>;
    static void SetTooltipBuilder(TooltipBuilder builder);

    int LoadFromXml(CMarkup& element, CPane* parent) override;
    void FitToChildren() override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;

    std::u16string const& InrTooltip() const { return m_inrTooltip; }
    void SetInrTooltip(std::u16string text) { m_inrTooltip = std::move(text); }
    IOBPaneLayer* TooltipLayer() const { return m_tooltip.get(); }
    int EnterCount() const { return m_enterCount; }

private:
    std::u16string m_inrTooltip;
    ZRef<IOBPaneLayer> m_tooltip;
    int m_enterCount = 0;
};
