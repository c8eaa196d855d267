/*
 * Builds the web popups, keeps the bridge's drawing mode on while at least one exists, and chooses
 * the picture and text of the event gift. Each popup holds a CWebPopupDrawing member, so its
 * construction and destruction move the shared counter.
 */
#include "client/ui/notice/webpopups.h"

#include "client/bridge/gwcsystem.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"

namespace {
// Web popups can be open over one another; the bridge keeps no count of its
// own, so only the first to open begins drawing and the last to go ends it.
int s_openWebPopups = 0;
} // namespace

CWebPopupDrawing::CWebPopupDrawing()
{
    // With two popups the counter goes 0, 1, 2, 1, 0: drawing begins on the first step and ends on
    // the last.
    if (s_openWebPopups++ == 0)
        if (CGWCSystem* bridge = CGWCSystem::GetInstance())
            bridge->BeginClientDrawing(kWebPopupDrawingMode);
}

CWebPopupDrawing::~CWebPopupDrawing()
{
    if (--s_openWebPopups == 0)
        if (CGWCSystem* bridge = CGWCSystem::GetInstance())
            bridge->EndClientDrawing();
}

bool EventPageAsksToClose(std::u16string const& reported) { return reported.find(u"exit") != std::u16string::npos; }

PNoticePopup::PNoticePopup(std::u16string address)
    : TWebPagePopup(std::move(address), u"xml\\_noticePopup.xml", 2)
{
}

void ShowWebNoticePopup(std::u16string const& address)
{
    // The reference spans Create and DoModal, so a popup that closes itself inside the modal run
    // is not freed under this function.
    ZRef<PNoticePopup> popup = new PNoticePopup(address);
    if (popup->Create() != 1)
        return;
    popup->DoModal();
}

PEventPopup::PEventPopup() : TWebPagePopup(WebPageSettings().eventPage, u"xml\\_eventPopup.xml", 2) {}

void PEventPopup::OnNavigate(std::u16string const& reported)
{
    if (EventPageAsksToClose(reported))
        Close();
}

SGiftShown NewYearGift(bool found, std::u16string const& itemName, std::u16string const& itemImage)
{
    if (!found)
        return {u"ball\\55.swf", Localized(u"신학기 이벤트 보너스로\n<font color='blue'> 새 희망</font> 공을 선물 받았습니다.")};
    const ZXStringW name(itemName.c_str(), static_cast<int>(itemName.size()));
    return {u"item\\" + itemImage + u".tga",
            ToU16String(FormatLocalized(u"신학기 이벤트 보너스로\n<font color='blue'> %s</font> 아이템을 선물 받았습니다.", name))};
}
