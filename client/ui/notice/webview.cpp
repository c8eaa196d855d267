/*
 * Decides which addresses reach a web view and which view a control gets. NavigateWebView checks
 * the scheme before it calls the view, and addresses are traced without their query. The factory
 * and the page settings are process-wide objects made on first use.
 */
#include "client/ui/notice/webview.h"

#include "platform/base/utf.h"
#include "platform/process/process.h"
#include "platform/trace/trace.h"

namespace {
WebViewFactory& Factory()
{
    static WebViewFactory factory;
    return factory;
}

bool StartsWithNoCase(std::u16string const& s, std::u16string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = s[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}
}  // namespace

std::u16string AddressWithoutQuery(std::u16string const& address)
{
    return address.substr(0, address.find_first_of(u"?#"));
}

bool IsWebAddress(std::u16string const& address)
{
    return StartsWithNoCase(address, u"http://") || StartsWithNoCase(address, u"https://");
}

void CNullWebView::Navigate(std::u16string const& address)
{
    TraceLine("web page not shown (no browser): " + platform::Utf16ToUtf8(AddressWithoutQuery(address)));
}

void CDesktopWebView::Navigate(std::u16string const& address)
{
    // The desktop's handler refuses anything but http and https itself too.
    if (!ShellOpenUrl(address))
        TraceLine("web page not opened (no desktop browser): " + platform::Utf16ToUtf8(AddressWithoutQuery(address)));
}

bool NavigateWebView(IWebView& view, std::u16string const& address)
{
    if (!IsWebAddress(address)) {
        TraceLine("web page refused, not http(s): " + platform::Utf16ToUtf8(AddressWithoutQuery(address)));
        return false;
    }
    view.Navigate(address);
    return true;
}

SWebPageSettings& WebPageSettings()
{
    static SWebPageSettings settings;
    return settings;
}

void SetWebViewFactory(WebViewFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<IWebView> MakeWebView()
{
    // An empty std::function tests false, so setting an empty factory brings the null view back.
    if (Factory())
        return Factory()();
    return std::make_unique<CNullWebView>();
}
