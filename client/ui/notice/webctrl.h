#pragma once
// The "web" layout control: a page view kept over the control's place on
// the screen, scaled from the 1024 x 768 layout to the window's client
// size. Outside the home nation it gets a view from the web-view factory;
// in the home nation it stays empty and does nothing. The owner (the
// control's parent) hears of each address the page goes to and of the
// browser quitting.
#include "client/ui/controls/ctrl.h"
#include "client/ui/notice/webview.h"

#include <functional>
#include <memory>
#include <string>

class CWebCtrl : public CCtrl {
public:
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int OnInitialUpdate() override;
    void OnUpdate() override { FollowPane(); }
    void Show(int show, int notify) override;
    int OnWindowMove(SInputEvent& e) override;
    int OnWindowSize(SInputEvent& e) override;

    // Opens address (http and https only); nothing without a view.
    void Navigate(std::u16string const& address);
    // The same with the browser's own history and cache.
    void NavigatePlain(std::u16string const& address);
    // Places the view over the control's rectangle on the root.
    void FollowPane();
    // The window's client size the layout is scaled to (1024 x 768 at first).
    void Relayout(int clientWidth, int clientHeight);

    // Tests and headless runs: use this view whatever the nation.
    void AttachView(std::unique_ptr<IWebView> view);
    IWebView* View() const { return m_view.get(); }
    std::u16string const& Address() const { return m_url; }

    // Each address the page reports (the owning popup decides what it means).
    std::function<void(std::u16string const&)> onNavigate;

private:
    std::u16string m_url;
    int m_clientWidth = 1024, m_clientHeight = 768;
    std::unique_ptr<IWebView> m_view;
};

// Makes layouts build CWebCtrl for "web" elements.
void RegisterWebCtrl();
