#pragma once
// Inner containers ("inr" with sel="0"): their children come from a nested
// layout "xml\<pane>.xml"; they show a tooltip while the mouse is inside.
#include "client/ui/controls/ctrl.h"

#include <functional>

class CInrCtrl : public CCtrl {
public:
    // Builds the tooltip layer for a text on the control's layer (the
    // screens' shared tooltip builder); the default makes an empty layer.
    using TooltipBuilder = std::function<ZRef<IOBPaneLayer>(std::u16string const& text, IOBPaneLayer* on)>;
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
