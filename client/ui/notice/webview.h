#pragma once
// The embedded web page seam. No browser engine is hosted: the default view
// shows nothing and only logs where it was asked to go (without the query,
// which may carry account data). Headless runs and tests install the
// recording view, which keeps every navigation and lets a script report the
// addresses the page would go to.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IWebView {
public:
    virtual ~IWebView() = default;
    virtual void Navigate(std::u16string const& address) = 0;
    // Screen rectangle the page occupies, in window pixels.
    virtual void Place(int x, int y, int width, int height) = 0;
    virtual void Show(bool) {}

    // Called with each address the page goes to.
    std::function<void(std::u16string const& address)> onNavigate;
    // Called when the page's browser quits.
    std::function<void()> onQuit;
};

class CNullWebView : public IWebView {
public:
    void Navigate(std::u16string const& address) override;
    void Place(int, int, int, int) override {}
};

// Opens each page in the desktop's browser, outside the game window; it
// reports no navigations (the page's links and windows are the browser's).
class CDesktopWebView : public IWebView {
public:
    void Navigate(std::u16string const& address) override;
    void Place(int, int, int, int) override {}
};

class CRecordingWebView : public IWebView {
public:
    void Navigate(std::u16string const& address) override { navigations.push_back(address); }
    void Place(int x, int y, int width, int height) override { placed = {x, y, width, height}; }
    void Show(bool show) override { shown = show; }
    void ReportQuit()
    {
        if (auto handler = onQuit)
            handler();
    }
    // What the page would report: handed to onNavigate.
    void Report(std::u16string const& address)
    {
        // The handler may close the page and this view with it.
        if (auto handler = onNavigate)
            handler(address);
    }

    std::vector<std::u16string> navigations;
    std::vector<int> placed;
    bool shown = true;
};

// The address up to its query or fragment.
std::u16string AddressWithoutQuery(std::u16string const& address);
// Only http and https pages are opened; anything else is logged and dropped.
bool IsWebAddress(std::u16string const& address);
// Checks the scheme, then navigates view. False when the address is refused.
bool NavigateWebView(IWebView& view, std::u16string const& address);

// The operator's and the social network's page addresses.
struct SShareSettings {
    std::u16string feedHost = u"https://www.facebook.com";
    std::u16string loginSuccess = u"https://www.facebook.com/connect/login_success.html";
    std::u16string logoutPage = u"https://www.facebook.com/logout.php";
    // The options screen's logout goes to the network's mobile pages.
    std::u16string mobileHost = u"https://m.facebook.com";
};
// The regional portal: its address (none by default) and what its share
// page is given to show.
struct SPortalShareSettings {
    std::u16string host;  // "https://portal.example", no trailing '/'
    std::u16string title, description, thumbnail, link;
};
struct SWebPageSettings {
    SShareSettings share;
    std::u16string eventPage;  // the event popup's page; none by default
    // The regional portal's like-and-share page, built from these; none
    // without a host, and only an https address is opened.
    SPortalShareSettings portal;
};
SWebPageSettings& WebPageSettings();

// Makes the view each web control uses (the null view unless replaced).
using WebViewFactory = std::function<std::unique_ptr<IWebView>()>;
void SetWebViewFactory(WebViewFactory factory);
std::unique_ptr<IWebView> MakeWebView();
