#pragma once
// Popups: centred on the screen (TPopupPane), with a modal dimmer behind
// them and dragged by the mouse (TShadowPane), and closed by a fixed close
// button at child index 198 (TClosePane).
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/templates.h"

#include <functional>

// The screen helpers popups call: centring on the screen (and focusing) and
// the modal dimmer. The screen utilities install theirs; until then a popup
// is centred here and gets no dimmer.
struct SPopupServices {
    std::function<void(CPane*)> centerOnScreen;
    std::function<void(CPane*, int ms)> showModalDimmer;
};
SPopupServices& PopupServices();
void CenterPopup(CPane* pane);

constexpr int kDimmerFadeMs = 300;

template <class T>
class TPopupPane : public T {
public:
    int OnInitialUpdate() override
    {
        CenterPopup(this);
        return T::OnInitialUpdate();
    }
};

template <class T>
class TShadowPane : public TMovingPane<TPopupPane<T>, 3> {
public:
    int OnInitialUpdate() override
    {
        int r = TMovingPane<TPopupPane<T>, 3>::OnInitialUpdate();
        if (PopupServices().showModalDimmer)
            PopupServices().showModalDimmer(this, kDimmerFadeMs);
        return r;
    }
};

constexpr int kCloseButtonIndex = 198;
constexpr char16_t kCloseImage[] = u"career_lobby\\_bt_close.tga";
constexpr char16_t kCloseImageOver[] = u"career_lobby\\_bt_close_r.tga";
constexpr char16_t kCloseImagePressed[] = u"career_lobby\\_bt_close_c.tga";

// Builds the close button of pane inside the anchor rectangle (the pane's
// own, or its child at position anchor in the child list).
ZRef<CBtnCtrl> MakeCloseButton(CPane* pane, int anchor);
// Whether a click notification (source relative to pane) comes from the
// close button.
bool IsCloseClick(CPane* pane, CBtnCtrl* button, CPaneID* id);

template <class T>
class TClosePane : public T {
public:
    TClosePane()
    {
        this->RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kCloseButtonIndex});
    }
    int OnInitialUpdate() override
    {
        m_closeButton = MakeCloseButton(this, m_closeAnchor);
        return T::OnInitialUpdate();
    }
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override
    {
        if (m_closeButton && this->GetPaneID() && IsCloseClick(this, m_closeButton, id)) {
            this->Close();
            return 1;
        }
        return T::OnChildBtnClicked(id, param);
    }
    void SetCloseAnchor(int anchor) { m_closeAnchor = anchor; }
    int CloseAnchor() const { return m_closeAnchor; }
    CBtnCtrl* CloseButton() const { return m_closeButton.get(); }

private:
    std::int32_t m_closeAnchor = -1;
    ZRef<CBtnCtrl> m_closeButton;
};
