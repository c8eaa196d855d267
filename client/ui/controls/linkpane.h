#pragma once
// Links of rich text (user names): the hovered link's pixels are drawn again
// on an overlay layer in its blend mode, and a left or right press on a link opens
// the user popup menu for its account.
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/controls/txtctrl.h"

#include <functional>

// The user popup menu (account, character and player ids, name) opened at
// a point of the link's owner; the screen helpers install it, until then a
// link press opens nothing.
using UserMenuOpener = std::function<void(STxtElemAccount const& link, int x, int y)>;
void SetUserMenuOpener(UserMenuOpener opener);
// At the given point, or below the link's left edge.
void OpenUserMenu(STxtElemAccount const& link, int x, int y);
void OpenUserMenu(STxtElemAccount const& link);
// The link whose region holds the point; null when none.
STxtElemAccount const* LinkAt(std::list<STxtElemAccount> const& links, int x, int y);
// The overlay's blend mode while it shows a hovered link.
constexpr int kLinkHoverMode = 3;
// Whether two regions belong to one link (a name wrapped over two lines
// gives a region per line).
bool SameLink(STxtElemAccount const& a, STxtElemAccount const& b);
// Copies every region of the hovered link from the text's canvas onto the
// overlay, which draws them in mode 3 over the text.
void DrawLinkHighlight(IOBPaneLayer* overlay, COBGraphCanvas* text, std::list<STxtElemAccount> const& links,
                       STxtElemAccount const& hovered);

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
            DrawLinkHighlight(m_highlight, this->GetLayer()->GetCanvas(), this->Links(), *link);
            SetVecLocal(m_highlight->GetSizeVec(), this->GetLayer()->GetWidth(), this->GetLayer()->GetHeight());
        }
        return r;
    }
    // The pane's own handling first; a press on a link then opens its menu
    // at the pointer and is taken.
    int OnLButtonDown(SInputEvent& e) override
    {
        int r = T::OnLButtonDown(e);
        return HitTest(e) ? 1 : r;
    }
    int OnRButtonDown(SInputEvent& e) override
    {
        int r = T::OnRButtonDown(e);
        return HitTest(e) ? 1 : r;
    }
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
    int HitTest(SInputEvent const& e)
    {
        STxtElemAccount const* link = LinkAt(this->Links(), e.x, e.y);
        if (!link)
            return 0;
        // The menu is placed from the pane that holds the link.
        STxtElemAccount hit = *link;
        hit.owner = this;
        OpenUserMenu(hit, e.x, e.y);
        return 1;
    }

    ZRef<IOBPaneLayer> m_highlight;
};
