#pragma once
// Links of rich text (user names): the hovered link's pixels are drawn again
// on an overlay layer in its blend mode, and a left or right press on a link opens
// the user popup menu for its account.
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/controls/txtctrl.h"

#include <functional>

// The user popup menu (account, character and player ids, name); the
// screen helpers install it, until then a link press opens nothing.
using UserMenuOpener = std::function<void(STxtElemAccount const& link)>;
void SetUserMenuOpener(UserMenuOpener opener);
void OpenUserMenu(STxtElemAccount const& link);
// The link whose region holds the point; null when none.
STxtElemAccount const* LinkAt(std::list<STxtElemAccount> const& links, int x, int y);
// The overlay's blend mode while it shows a hovered link.
constexpr int kLinkHoverMode = 3;
// Copies the hovered link's rectangle of the text's canvas onto the
// overlay, which draws it in mode 3 over the text.
void DrawLinkHighlight(IOBPaneLayer* overlay, COBGraphCanvas* text, STxtElemAccount const& hovered);

template <class T>
class TTxtElemContainer : public T {
public:
    void OnCreated() override
    {
        T::OnCreated();
        if (IOBPaneLayer* l = this->GetLayer())
            m_highlight = MakeLayerUnder(l, 0, 0, l->GetWidth(), l->GetHeight());
        Hide();
    }
    int OnMouseMove(SInputEvent& e) override
    {
        int r = T::OnMouseMove(e);
        Hide();
        if (STxtElemAccount const* link = LinkAt(this->Links(), e.x, e.y); link && m_highlight && this->GetLayer()) {
            DrawLinkHighlight(m_highlight, this->GetLayer()->GetCanvas(), *link);
            SetVecLocal(m_highlight->GetSizeVec(), this->GetLayer()->GetWidth(), this->GetLayer()->GetHeight());
        }
        return r;
    }
    int OnLButtonDown(SInputEvent& e) override { return Press(e, T::OnLButtonDown(e)); }
    int OnRButtonDown(SInputEvent& e) override { return Press(e, T::OnRButtonDown(e)); }
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override
    {
        Hide();
        return CPane::OnChildMouseLeave(id, param);
    }
    IOBPaneLayer* HighlightLayer() const { return m_highlight.get(); }

private:
    void Hide()
    {
        if (m_highlight)
            SetVecLocal(m_highlight->GetSizeVec(), 0, 0);
    }
    int Press(SInputEvent const& e, int result)
    {
        if (STxtElemAccount const* link = LinkAt(this->Links(), e.x, e.y))
            OpenUserMenu(*link);
        return result;
    }

    ZRef<IOBPaneLayer> m_highlight;
};
