#pragma once
// The regional portal's share popup: the portal's like-and-share page in an
// embedded browser, closed by its button.
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"
#include "client/ui/notice/webpopups.h"

#include <string>

constexpr char16_t kMirelPopupLayout[] = u"xml\\_mirelpopup.xml";

// The address the popup opens: the setting when it is an https address,
// else none.
std::u16string PortalSharePageAddress(std::u16string const& setting);
// The portal's like page, "/loginlike.php", whose gameurl carries the
// percent-encoded address of its share page ("/social-plugins/share/
// share.php" with title, desciption, imgthumb, link, description, imgthumb
// and link, each value percent-encoded as UTF-8); none without a host.
std::u16string PortalLikePage(SPortalShareSettings const& portal);

class PMirelPopup : public TWebPagePopup<TPartedInitPane<TShadowPane<TClosePane<CPane>>>, 1> {
    using Base = TWebPagePopup<TPartedInitPane<TShadowPane<TClosePane<CPane>>>, 1>;

public:
    enum : int { kImage = 0, kPage = 1, kCloseButton = 2 };
    PMirelPopup();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// Opens the popup and refreshes it; null when it did not open.
PMirelPopup* OpenPortalSharePopup();
