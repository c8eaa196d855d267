// The regional portal's share popup.
#include "client/ui/notice/mirelpopup.h"

#include "client/core/app/log.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/notice/sharefeed.h"

#include <utility>

// Turns the portal settings into one address and shows it in a popup. The constructor has
// PortalLikePage build the address and passes it through this check, so the base class receives an
// https address or an empty one. The prefix must match in lower case with at least one character
// after it, and only a refused, non-empty address is logged.
std::u16string PortalSharePageAddress(std::u16string const& setting)
{
    // The page is opened in the embedded browser only, and only over https.
    constexpr std::u16string_view https = u"https://";
    if (setting.size() > https.size() && std::u16string_view(setting).substr(0, https.size()) == https)
        return setting;
    if (!setting.empty())
        LogError("[PMirelPopup] the portal share page is not an https address");
    return {};
}

// Values are escaped once while the share address is built, and the whole address again as
// gameurl. Without the second pass its "&" would end gameurl early and the remaining keys would
// belong to the outer page.
std::u16string PortalLikePage(SPortalShareSettings const& portal)
{
    if (portal.host.empty())
        return {};
    // The share page's keys as the portal reads them, "desciption" too.
    const std::pair<char16_t const*, std::u16string const*> keys[] = {
        {u"title", &portal.title},           {u"desciption", &portal.description}, {u"imgthumb", &portal.thumbnail},
        {u"link", &portal.link},             {u"description", &portal.description}, {u"imgthumb", &portal.thumbnail},
        {u"link", &portal.link},
    };
    std::u16string share = portal.host + u"/social-plugins/share/share.php";
    char16_t separator = u'?';
    for (auto const& key : keys) {
        share += separator;
        share += key.first;
        share += u'=';
        share += EscapeQueryValue(*key.second);
        separator = u'&';
    }
    return portal.host + u"/loginlike.php?gameurl=" + EscapeQueryValue(share);
}

// The settings are read once, here; a later change reaches only a new popup.
PMirelPopup::PMirelPopup()
    : Base(PortalSharePageAddress(PortalLikePage(WebPageSettings().portal)), kMirelPopupLayout, 2)
{
}

int PMirelPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kCloseButton) {
        LogInfo("[PMirelPopup] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// The popup opens even when the address was refused, so a non-null result doesn't mean a page is
// loading.
PMirelPopup* OpenPortalSharePopup()
{
    ZRef<PMirelPopup> popup = new PMirelPopup();
    if (!popup->Create()) {
        LogError("[PMirelPopup] the portal share popup did not open");
        return nullptr;
    }
    popup->UpdateAll();
    LogInfo("[PMirelPopup] the portal share popup shown");
    return popup.get();
}
