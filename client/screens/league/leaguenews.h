#pragma once
// The league news popup: the league news of the user's team, one item a
// page with a dot per page, a photo per item and, on the two formation
// advice items, a shortcut to the team formation screen. It lists what the
// news board holds and sends nothing.
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/prevnextdot.h"
#include "client/ui/controls/scrollpane.h"
#include "client/ui/notice/noticepanes.h"

#include <string>

constexpr char16_t kLeagueNewsPopupLayout[] = u"xml\\_leaguenewspopup.xml";
// The start value that lists the items marked for the league play screen.
constexpr int kMarkedLeagueNews = 70;
// The body shows its scroll controls beyond this many lines.
constexpr int kNewsBodyLines = 9;
// The highlight colour of the items' values.
constexpr std::uint32_t kNewsHighlight = 0xff4d7cce;

// One news item: title 0, body 1 (scrolled by 3, 4 and the thumb 5), photo
// 2 and the formation shortcut 6.
class CLeagueNewsListItem : public TScrollPane<CInrCtrl> {
public:
    enum : int { kTitle = 0, kBody = 1, kPhoto = 2, kUp = 3, kDown = 4, kThumb = 5, kShortcut = 6 };
    CLeagueNewsListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;

    CPane* GetUpButton() override { return GetChildByIndex(kUp); }
    CPane* GetDownButton() override { return GetChildByIndex(kDown); }
    CPane* GetThumb() override { return GetChildByIndex(kThumb); }
    CTxtCtrl* GetContent() override { return GetChild<CTxtCtrl>(kBody); }
    bool IsHorizontal() override { return false; }
};

// One row: every page shows one item.
class CLeagueNewsList : public TSelCtrl<CNoticeIdx> {
public:
    CLeagueNewsList();
};

class CLeagueNewsPopup : public TPartedInitPane<TShadowPane<TAutoPrevNextDotCtrl<CLeagueNewsList, 1, CInrCtrl>>> {
    using Base = TPartedInitPane<TShadowPane<TAutoPrevNextDotCtrl<CLeagueNewsList, 1, CInrCtrl>>>;

public:
    enum : int { kBackground = 0, kTeamName = 1, kList = 2, kDots = 3, kClose = 4 };
    // 70 lists the items marked for the league play screen; another value
    // lists every shown item and opens on that item's page.
    explicit CLeagueNewsPopup(int start);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int Start() const { return m_start; }
    CLeagueNewsList* List() { return GetChild<CLeagueNewsList>(kList); }

private:
    std::int32_t m_start;
};

// The photo of a news table's photo number: a leading zero below 10.
std::u16string LeagueNewsPhotoPath(int photo);
// The body: the text alone, or the text small (height 14), three line
// breaks and the third text.
std::u16string LeagueNewsBody(std::u16string const& text, std::u16string const& third);
// Opens the popup under the root unless one is shown there; false when none
// opened.
bool OpenLeagueNewsPopup(int start);
// The news board's popup host: the league news popup.
void InstallLeagueNewsPopup();
