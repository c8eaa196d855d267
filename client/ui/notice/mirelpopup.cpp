// The regional portal's share popup.
#include "client/ui/notice/mirelpopup.h"

#include "client/core/app/log.h"
#include "client/ui/common/obdialog.h"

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

PMirelPopup::PMirelPopup() : Base(PortalSharePageAddress(WebPageSettings().portalSharePage), kMirelPopupLayout, 2) {}

int PMirelPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kCloseButton) {
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

PMirelPopup* OpenPortalSharePopup()
{
    ZRef<PMirelPopup> popup = new PMirelPopup();
    if (!popup->Create()) {
        LogError("[PMirelPopup] the portal share popup did not open");
        return nullptr;
    }
    popup->UpdateAll();
    return popup.get();
}
