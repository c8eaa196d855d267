// The user information popup and its basic tab.
#include "client/screens/results/userinfo.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userinforesult.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/userinfodeck.h"
#include "client/screens/lobby/userinfoworldtour.h"
#include "client/screens/login/optionpane.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"

#include <cstdio>

namespace {

void SetChildText(CPane* parent, int child, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(parent->GetChildByIndex(child)))
        t->SetText(text, 1);
}

std::u16string Number(long long n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

std::u16string Text(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

std::int32_t I32(std::uint32_t v) { return static_cast<std::int32_t>(v); }

std::uint32_t LocalUserId()
{
    CMyInfo* me = CMyInfo::GetInstance();
    return me && me->m_user ? me->m_user->userId : 0;
}

} // namespace

SUserInfoTab UserInfoTab(int item)
{
    static constexpr SUserInfoTab kTabs[kUserInfoTabCount] = {
        {kUserInfoBasicPage, false},     {kUserInfoComparePage, true}, {kUserInfoBadgesPage, true},
        {kUserInfoWorldTourPage, false}, {kUserInfoDeckPage, true},    {kUserInfoCoopPage, true},
        {kUserInfoFriendPage, true},
    };
    return item >= 0 && item < kUserInfoTabCount ? kTabs[item] : SUserInfoTab {-1, false};
}

SUserInfoProfile UserInfoProfileOf(const SUserInfoResult& user)
{
    const SUserBaseInfo& b = user.profile;
    SUserInfoProfile p;
    p.userNumber = user.header[0];
    p.teamSerial = b.GetUserId();
    p.name = Text(b.GetNickname());
    // The local record is made from the league context, whose block may
    // carry no nickname: the record's own name stands in.
    if (p.name.empty())
        p.name = Text(user.name);
    p.teamId = b.GetTeamId();
    p.teamName = Text(b.GetTeamName());
    p.tourWins = I32(b.TourWord(SUserBaseInfo::kTourWinsWord));
    p.tourLosses = I32(b.TourWord(SUserBaseInfo::kTourLossesWord));
    p.tourDisconnects = I32(b.TourWord(SUserBaseInfo::kTourDisconnectsWord));
    p.tourPoints = I32(b.TourWord(SUserBaseInfo::kTourPointsWord));
    p.tourRating = I32(b.TourWord(SUserBaseInfo::kTourRatingWord));
    constexpr int at = SUserBaseInfo::kLeagueRecordAt;
    p.wins = I32(b.U32(at + SUserBaseInfo::kRecordWinsAt));
    p.losses = I32(b.U32(at + SUserBaseInfo::kRecordLossesAt));
    p.disconnects = I32(b.U32(at + SUserBaseInfo::kRecordDisconnectsAt));
    p.difficulty = b.GetCurrentDifficulty();
    p.bestDifficulty = b.GetBestDifficulty();
    return p;
}

std::u16string UserInfoWinRate(std::int32_t wins, std::int32_t losses, std::int32_t disconnects)
{
    const long long games = static_cast<long long>(wins) + losses + disconnects;
    const float rate = games > 0 ? static_cast<float>(wins) / static_cast<float>(games) * 100.0f : 0.0f;
    return Text(FormatLocalized(u"%.1f", static_cast<double>(rate))) + Localized(u" %");
}

// ------------------------------------------------------------ profile page

void PUserInfoBasic::PlaceMarker(int child, std::int16_t difficulty)
{
    CPane* marker = GetChildByIndex(child);
    if (!marker)
        return;
    const int i = child == kBasicDifficulty ? 0 : 1;
    const PANERECT r = marker->GetRect();
    if (!m_markersKept) {
        m_markerX[i] = r.left;
        m_markerY[i] = r.top;
    }
    marker->SetPosition(m_markerX[i] + difficulty * kDifficultyStepPx / kDifficultyStepDiv, m_markerY[i], 1);
}

void PUserInfoBasic::SetUserInfo(const SUserInfoProfile& p)
{
    m_userNumber = p.userNumber;
    m_teamSerial = p.teamSerial;
    SetChildText(this, kBasicName, p.name);
    const COBPermanentData* data = COBPermanentData::Published();
    SetChildText(this, kBasicLevel, Number(data ? data->GetManagerLevel(p.experience) : 0));
    SetChildText(this, kBasicTeam, p.teamName);
    SetChildText(this, kBasicWinRate, UserInfoWinRate(p.tourWins, p.tourLosses, p.tourDisconnects));
    SetChildText(this, kBasicTourWins, Number(p.tourWins));
    SetChildText(this, kBasicTourLosses, Number(p.tourLosses));
    SetChildText(this, kBasicTourDisconnects, Number(p.tourDisconnects));
    SetChildText(this, kBasicTourPoints, Number(p.tourPoints));
    SetChildText(this, kBasicRating, Text(FormatLocalized(u"%d", p.tourRating)));
    if (CPane* m = GetChildByIndex(kBasicDifficulty))
        m->SetTooltipText(Text(FormatLocalized(u"현재 난이도 : %d", static_cast<int>(p.difficulty))));
    if (CPane* m = GetChildByIndex(kBasicBestDifficulty))
        m->SetTooltipText(Text(FormatLocalized(u"최고 난이도 기록 : %d", static_cast<int>(p.bestDifficulty))));
    PlaceMarker(kBasicDifficulty, p.difficulty);
    PlaceMarker(kBasicBestDifficulty, p.bestDifficulty);
    m_markersKept = true;
    SetChildText(this, kBasicGames, Number(static_cast<long long>(p.wins) + p.losses + p.disconnects));
    SetChildText(this, kBasicDisconnects, Number(p.disconnects));
}

// ------------------------------------------------------------ basic tab

CUserInfoBasic::CUserInfoBasic() { RegisterChildCreator(&NewPane<PUserInfoBasic>, SStaticID {1}); }

PUserInfoBasic* CUserInfoBasic::Profile() { return GetChild<PUserInfoBasic>(1); }

void CUserInfoBasic::SetUserInfo(const SUserInfoResult& user)
{
    if (PUserInfoBasic* p = Profile())
        p->SetUserInfo(UserInfoProfileOf(user));
}

// ------------------------------------------------------------ popup

CUserInfo::CUserInfo() : Base(kUserInfoLayout, kUserInfoDepth)
{
    RegisterChildCreator(&NewPane<CUserInfoBasic>, SStaticID {kUserInfoBasicPage});
    for (int page = kUserInfoComparePage; page <= kUserInfoCoopPage; ++page)
        if (page != kUserInfoWorldTourPage && page != kUserInfoDeckPage)
            RegisterChildCreator(&NewPane<CInrCtrl>, SStaticID {static_cast<std::uint8_t>(page)});
    RegisterChildCreator(&NewPane<PUserInfoWorldTour>, SStaticID {kUserInfoWorldTourPage});
    RegisterChildCreator(&NewPane<CUserinfoDeck>, SStaticID {kUserInfoDeckPage});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kUserInfoTabs});
}

CPane* CUserInfo::TabButton(int item)
{
    return FindPaneById(SStaticID {kUserInfoTabs, static_cast<std::uint8_t>(item)});
}

int CUserInfo::OnInitialUpdate()
{
    const auto hide = [this](int page, int tab) {
        if (page >= 0)
            if (CPane* p = Page(page))
                p->Show(false, 1);
        if (CPane* b = TabButton(tab))
            b->Show(false, 1);
    };
    // The tab bar is a list: it shows a row per record.
    if (auto* tabs = GetChild<CSelCtrl>(kUserInfoTabs)) {
        FillTabs(*tabs, kUserInfoTabCount);
        tabs->SelectItem(0, 1, 0);
    }
    if (IsFeatureOn(kFeatureNoWorldTour))
        hide(kUserInfoWorldTourPage, 3);
    if (!IsFeatureOn(kFeatureUserDecks))
        hide(kUserInfoDeckPage, 4);
    hide(-1, kUserInfoFriendTab);
    if (!IsFeatureOn(kFeatureUserCoop))
        hide(kUserInfoCoopPage, 5);
    return Base::OnInitialUpdate();
}

int CUserInfo::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kUserInfoTabs))
        return 0;
    const SUserInfoTab tab = UserInfoTab(static_cast<int>(param & 0xFF));
    if (tab.page < 0)
        return 1;
    for (int page = kUserInfoBasicPage; page <= kUserInfoCoopPage; ++page)
        if (CPane* p = Page(page))
            p->Show(page == tab.page, 0);
    if (tab.refresh)
        if (CPane* p = Page(tab.page))
            p->UpdateAll();
    return 1;
}

void CUserInfo::SetUserInfo(const SUserInfoResult& user)
{
    if (auto* basic = dynamic_cast<CUserInfoBasic*>(Page(kUserInfoBasicPage)))
        basic->SetUserInfo(user);
    // Filled also while the switch hides the page.
    if (auto* tour = dynamic_cast<PUserInfoWorldTour*>(Page(kUserInfoWorldTourPage))) {
        if (PUserInfoWorldTourHistory* history = tour->History())
            history->SetUserInfo(user);
        if (PUserInfoWorldTourRecord* record = tour->Record())
            record->SetUserInfo(user);
    }
    const std::uint32_t userId = user.profile.GetUserId();
    if (userId != LocalUserId() && ScreenServices().IsFriend(user.header[0], userId))
        if (CPane* b = TabButton(kUserInfoFriendTab))
            b->Show(true, 1);
    if (IsFeatureOn(kFeatureUserDecks))
        if (auto* decks = dynamic_cast<CUserinfoDeck*>(Page(kUserInfoDeckPage)))
            decks->SetDecks(user);
}

int CUserInfo::OnClose()
{
    LogInfo("[CUserInfo] closed");
    return Base::OnClose();
}

bool IsUserInfoOnTop()
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root || root->Children().empty())
        return false;
    return dynamic_cast<CUserInfo*>(root->Children().back().get()) != nullptr;
}

CUserInfo* OpenUserInfoPopup(const SUserInfoResult& user)
{
    if (IsUserInfoOnTop())
        return nullptr;
    ZRef<CUserInfo> popup = new CUserInfo();
    if (!popup->Create()) {
        LogError("[CUserInfo] xml\\_userinfo.xml did not open");
        return nullptr;
    }
    popup->SetUserInfo(user);
    LogInfo("[CUserInfo] user information of user %u shown", static_cast<unsigned>(user.header[0]));
    return popup.get();
}
