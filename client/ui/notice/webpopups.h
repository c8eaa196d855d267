#pragma once
// The web notice and event popups (a page in a web control that follows
// the popup) and the event reward popup's gift picture and message.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"
#include "client/ui/notice/webctrl.h"

#include <string>

// The event page closes its popup by reporting a text holding "exit"
// (case-sensitive).
bool EventPageAsksToClose(std::u16string const& reported);

// Held by each web popup while it exists: the engine lets the client draw
// over its device (the mode of web pages, 2).
class CWebPopupDrawing {
public:
    CWebPopupDrawing();
    ~CWebPopupDrawing();
    CWebPopupDrawing(CWebPopupDrawing const&) = delete;
    CWebPopupDrawing& operator=(CWebPopupDrawing const&) = delete;
};
constexpr int kWebPopupDrawingMode = 2;

// Child indexes of both web popups' layouts.
constexpr int kWebPopupImage = 0;
constexpr int kWebPopupPage = 1;

// Keeps the view of the web control at child PageIndex over it; a popup
// given an address opens that page on the first update (one given none
// navigates by itself later).
template <class T, int PageIndex = kWebPopupPage>
class TWebPagePopup : public T {
public:
    template <class... A>
    explicit TWebPagePopup(std::u16string address, A&&... args) : T(std::forward<A>(args)...), m_address(std::move(address))
    {
        this->RegisterChildCreator([]() -> CPane* { return new CWebCtrl(); }, SStaticID {PageIndex});
    }
    CWebCtrl* Page() { return this->template GetChild<CWebCtrl>(PageIndex); }
    std::u16string const& Address() const { return m_address; }

    int OnInitialUpdate() override
    {
        if (CWebCtrl* web = Page()) {
            web->onNavigate = [this](std::u16string const& reported) { OnNavigate(reported); };
            if (!m_address.empty())
                web->Navigate(m_address);
            web->FollowPane();
        }
        return T::OnInitialUpdate();
    }
    void OnUpdate() override
    {
        if (CWebCtrl* web = Page())
            web->FollowPane();
        T::OnUpdate();
    }
    int OnMouseMove(SInputEvent& e) override
    {
        int r = T::OnMouseMove(e);
        if (CWebCtrl* web = Page())
            web->FollowPane();
        return r;
    }
    virtual void OnNavigate(std::u16string const&) {}

private:
    CWebPopupDrawing m_drawing;
    std::u16string m_address;
};

class PNoticePopup : public TWebPagePopup<TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>> {
public:
    explicit PNoticePopup(std::u16string address);
};

// The web notice of the user's data, shown under the root and run modally
// (posted by team selection when the login reply named a page).
void ShowWebNoticePopup(std::u16string const& address);

class PEventPopup : public TWebPagePopup<TPartedInitPane<TShadowPane<TClosePane<CPane>>>> {
public:
    PEventPopup();
    void OnNavigate(std::u16string const& reported) override;
};

struct SGiftShown {
    std::u16string image;  // background of image 2
    std::u16string message;  // text 4
};
// itemName and itemImage of the catalogue record, or found = false for a
// code the shop does not know (the ball gift).
SGiftShown NewYearGift(bool found, std::u16string const& itemName, std::u16string const& itemImage);
