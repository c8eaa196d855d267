// The popular-team and recommended-team popups.
#include "client/screens/maketeam/teamrecommend.h"

#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/teamcrest.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/maketeam/maketeam.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <type_traits>

namespace {

// Shows the user's popular teams in two modal popups: one only informs, the other lets the user
// pick a team and join it. Both build their rows from the same team ids, resolved against the
// static data. In the second, the radio buttons move a selected flag between entries, and
// confirming copies the chosen entry into the shared league jump context before the invitation or
// join request starts. An offer of that popup is posted to the callback queue, and a flag refuses
// further offers until its dialog has ended.
constexpr char16_t kPopularExplanation[] =
    u"현재 유저들이 가장 많이 선택한 팀입니다.\n여러분의 +%d카드를 이 클럽 소속 선수 중\n 한 명의 +%d카드로 변환합니다.";
constexpr char16_t kNameHeadingText[] = u"팀이름 / 소속리그";
constexpr char16_t kStatHeadingText[] = u"스탯";
constexpr char16_t kRecommendExplanation[] =
    u"추천 팀은 <font color = 'blue'> 최근에 사람들이 가장 많이 선택한 팀</font>입니다.\n팀을 선택하고 <font color = 'red'> "
    u"확인</font>버튼을 누르면 바로 팀이 생성됩니다.\n모든 팀을 보려면 <font color = 'red' > 취소</font>버튼을 누르세요";
constexpr char16_t kReconnectText[] = u"재접속 후 다시 시도하여 주십시오.";

void SetTextColour(CPane* p, std::uint32_t colour)
{
    // A missing pane or one that is not a text control is passed over silently.
    if (auto* t = dynamic_cast<CTxtCtrl*>(p))
        t->SetFontColor(colour);
}

std::u16string Name(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

template <class T>
void FillList(TSelCtrl<T>* list, bool selectFirst)
{
    if (!list)
        return;
    list->Items().RemoveAll();
    bool first = true;
    for (STeamData const& e : PopularTeamEntries(CMyInfo::GetInstance()->PopularTeams())) {
        ZRef<T> r = new T();
        // Only the part common to both entry types is copied here, which lets one template serve
        // both lists. The stat total and selected flag exist only in the fuller type and are set
        // separately below.
        static_cast<STeamDataInfo&>(*r) = e;
        if constexpr (std::is_same_v<T, STeamData>) {
            r->statTotal = e.statTotal;
            // At most one entry starts out marked, the first one, so the radio buttons show a
            // single choice.
            r->selected = selectFirst && first ? 1 : 0;
        }
        first = false;
        list->Items().Add(r);
    }
}

} // namespace

std::vector<STeamData> PopularTeamEntries(std::vector<std::int32_t> const& ids)
{
    std::vector<STeamData> out;
    COBPermanentData const* data = COBPermanentData::Published();
    // Without published static data no id can be resolved, and both popups show an empty list.
    if (!data)
        return out;
    for (std::int32_t id : ids) {
        OBTeam const* team = data->FindTeam(id);
        OBLeague const* league = team ? data->FindLeague(data->FindLeagueOfTeam(id)) : nullptr;
        // An id whose team or league is unknown is dropped, so the result can be shorter than the
        // input, though it keeps its order. With three ids and the second unknown, the third
        // becomes entry 1.
        if (!team || !league)
            continue;
        STeamData e;
        e.team = id;
        e.league = data->FindLeagueOfTeam(id);
        e.teamName = Name(team->name);
        e.leagueName = Name(league->name);
        e.statTotal = GetTeamStatTotal(*data, id, true);
        out.push_back(e);
    }
    return out;
}

// ------------------------------------------------------------- the rows

int PTeamPopularListItem::OnInitialUpdate()
{
    SetTextColour(GetChildByIndex(kLeagueName), kTeamRowLeagueColour);
    return CInrCtrl::OnInitialUpdate();
}

int PTeamPopularListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* e = dynamic_cast<STeamDataInfo*>(reinterpret_cast<CTRLDATA*>(param));
    if (id || !e)
        return CInrCtrl::OnChildItemData(id, param);
    SetPaneText(GetChildByIndex(kTeamName), e->teamName);
    SetPaneText(GetChildByIndex(kLeagueName), e->leagueName);
    // The crest is set on every call, with an empty path for team 0, so a reused row does not keep
    // the path of an earlier entry.
    if (CPane* crest = GetChildByIndex(kCrest))
        crest->SetBkImage(e->team ? Name(GetTeamCrestImagePath(e->team, 0)) : std::u16string(), 0, 0);
    UpdateAll();
    return CInrCtrl::OnChildItemData(id, param);
}

int PTeamRecommendListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Handles only what this row adds, the stat total and the radio button. The parent's method,
    // called in every case, fills in names and crest and passes the call on to the base class.
    if (auto* e = id ? nullptr : dynamic_cast<STeamData*>(reinterpret_cast<CTRLDATA*>(param))) {
        SetPaneText(GetChildByIndex(kStats), e->team ? LobbyFormat(u"%d", e->statTotal) : std::u16string());
        if (auto* radio = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kRadio)))
            radio->SetCheck(e->selected, 0);
    }
    return PTeamPopularListItem::OnChildItemData(id, param);
}

PTeamPopularList::PTeamPopularList()
{
    RegisterChildCreator(&NewPane<PTeamPopularListItem>, SStaticID {SStaticID::kAny});
}

int PTeamPopularList::OnInitialUpdate()
{
    const int r = TSelCtrl<STeamDataInfo>::OnInitialUpdate();
    RefreshItems(1);
    return r;
}

PTeamRecommendList::PTeamRecommendList()
{
    RegisterChildCreator(&NewPane<PTeamRecommendListItem>, SStaticID {SStaticID::kAny});
}

int PTeamRecommendList::OnInitialUpdate()
{
    const int r = TSelCtrl<STeamData>::OnInitialUpdate();
    RefreshItems(1);
    return r;
}

STeamData const* PTeamRecommendList::SelectedEntry() const
{
    // Gives null when nothing is selected or the index lies past the end. The entry stays owned by
    // the list, so the pointer must not be kept across a refill.
    return m_selectedIndex >= 0 && m_selectedIndex < m_items.GetCount() ? m_items[m_selectedIndex].get() : nullptr;
}

int PTeamRecommendList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int row = CPaneID::GetIndex(id, 0);
    // Only a radio button inside a row is handled: the id then has two parts, the row first and
    // the button second. All other clicks go to the base list.
    if (CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 1) != PTeamRecommendListItem::kRadio || row < 0 ||
        row >= kTeamListRows)
        return TSelCtrl<STeamData>::OnChildBtnClicked(id, param);
    // Rows count from the top of the visible part, so a first index of 10 and row 3 mean entry 13.
    const int b = m_firstIndex + row;
    // A click on a row below the last entry is consumed without changing the selection.
    if (b >= m_items.GetCount())
        return 1;
    if (b != m_selectedIndex) {
        if (STeamData* old = m_selectedIndex >= 0 && m_selectedIndex < m_items.GetCount()
                                 ? m_items[m_selectedIndex].get()
                                 : nullptr) {
            // The flag lives in the entry, so it has to be cleared even when the old row is not on
            // view; the pane is redrawn only if there is one.
            old->selected = 0;
            if (CPane* oldRow = GetChildByIndex(m_selectedIndex - m_firstIndex))
                SetRowData(old, oldRow);
        }
        m_items[b]->selected = 1;
        if (CPane* newRow = GetChildByIndex(row))
            SetRowData(m_items[b].get(), newRow);
        // Moved only now, because the steps above still need the old index to find the entry and
        // row to clear.
        m_selectedIndex = b;
        LogInfo("[PTeamRecommend] team %d picked", m_items[b]->team);
    }
    RefreshItems(1);
    return 1;
}

// ------------------------------------------------------------ the popups

PTeamPopular::PTeamPopular() : Base(kTeamPopularLayout, 2)
{
    RegisterChildCreator(&NewPane<PTeamPopularList>, SStaticID {kList});
}

int PTeamPopular::OnInitialUpdate()
{
    // The second argument makes no difference for this list, whose entries have no selected flag.
    FillList(List(), false);
    // The text has two placeholders, for the card given and the card received, and both take the
    // same grade.
    SetPaneText(GetChildByIndex(kExplanation), LobbyFormat(kPopularExplanation, kPopularTeamCardGrade, kPopularTeamCardGrade));
    SetPaneText(GetChildByIndex(kHeading), LobbyText(kNameHeadingText));
    LogInfo("[PTeamPopular] %d clubs", List() ? List()->ItemCount() : 0);
    return Base::OnInitialUpdate();
}

int PTeamPopular::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kClose)) {
        LogInfo("[PTeamPopular] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

int PTeamPopular::OnKeyDown(SInputEvent& e)
{
    // Enter (13) and the keypad separator close the popup just as its close button does.
    if (e.x == 13 || e.x == kKeypadSeparatorKey) {
        LogInfo("[PTeamPopular] closed");
        Close();
        return 1;
    }
    return Base::OnKeyDown(e);
}

PTeamRecommend::PTeamRecommend() : Base(kTeamRecommendLayout, 2)
{
    RegisterChildCreator(&NewPane<PTeamRecommendList>, SStaticID {kList});
}

int PTeamRecommend::OnInitialUpdate()
{
    FillList(List(), true);
    if (LobbyHost().Nation() == 7)
        if (CPane* text = GetChildByIndex(kExplanation))
            text->SetRect(0, 10, 27, 10 + 350, 27 + 102);
    SetPaneText(GetChildByIndex(kExplanation), LobbyText(kRecommendExplanation));
    SetPaneText(GetChildByIndex(kNameHeading), LobbyText(kNameHeadingText));
    SetPaneText(GetChildByIndex(kStatHeading), LobbyText(kStatHeadingText));
    for (int c : {int(kNameHeading), int(kStatHeading)})
        SetTextColour(GetChildByIndex(c), kTeamHeadingColour);
    LogInfo("[PTeamRecommend] %d clubs", List() ? List()->ItemCount() : 0);
    return Base::OnInitialUpdate();
}

int PTeamRecommend::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kCancel)) {
        LogInfo("[PTeamRecommend] cancelled");
        Close();
        return 1;
    }
    if (!CPaneID::IsDirect(id, kConfirm))
        return Base::OnChildBtnClicked(id, param);
    ILobbyHost& lobby = LobbyHost();
    const std::uint32_t current = MakeTeamHost().CurrentTeam();
    // A user who already has a team gets a message and the popup stays open. Past this point the
    // current team is always 0.
    if (current != 0) {
        lobby.ShowMessage(LobbyText(kReconnectText), 1);
        return 1;
    }
    STeamData const* e = List() ? List()->SelectedEntry() : nullptr;
    // Confirming with nothing selected just closes the popup, and no request is sent.
    if (!e) {
        Close();
        return 1;
    }
    // The context is a shared single instance, so it must be filled completely before the
    // invitation or the request starts; otherwise values from an earlier jump could remain in it.
    CLeagueJumpContext& jump = *CLeagueJumpContext::GetInstance();
    jump.league = e->league;
    jump.team = static_cast<std::uint32_t>(e->team);
    jump.SetEntries({});
    jump.currentTeam = current;
    jump.flag = 0;
    jump.followUp = 0;
    // The super league goes through its invitation only while the feature is on. With it off, the
    // league is joined by the ordinary request.
    if (e->league == kSuperLeague && lobby.IsFeatureOn(kSuperLeagueFeature)) {
        LogInfo("[PTeamRecommend] team %d of the super league: the invitation", e->team);
        MakeTeamHost().OpenSuperLeagueInvite();
    } else {
        LogInfo("[PTeamRecommend] team %d of league %d confirmed (103)", e->team, e->league);
        jump.SendJoinRequest(this);
    }
    Close();
    return 1;
}

namespace {
template <class T>
bool RunModally(char const* name)
{
    // The reference keeps the popup alive until its modal run returns. False means only that the
    // layout did not load; how the user closed the dialog is not reported.
    ZRef<T> popup = new T();
    if (!popup->Create()) {
        LogError("[%s] the layout did not load", name);
        return false;
    }
    popup->DoModal();
    return true;
}
} // namespace

bool RunTeamPopular() { return RunModally<PTeamPopular>("PTeamPopular"); }
bool RunTeamRecommend() { return RunModally<PTeamRecommend>("PTeamRecommend"); }

namespace {
// Set from the offer until its dialog has ended.
bool g_recommendOffered = false;
} // namespace

bool OfferTeamRecommend()
{
    if (g_recommendOffered) {
        LogInfo("[PTeamRecommend] offered already");
        return false;
    }
    // Set before posting, so a second offer made while the first still waits in the queue is
    // refused.
    g_recommendOffered = true;
    // The dialog runs when the queue reaches the callback, not inside this call, so true means
    // that it was queued, not that it was shown.
    GetPostedCallbackQueue().Post([] {
        RunTeamRecommend();
        // Reached after a failed layout load too, so a popup that never appeared does not block
        // later offers.
        g_recommendOffered = false;
    });
    return true;
}

bool IsTeamRecommendOffered() { return g_recommendOffered; }

void RegisterTeamRecommendScreens()
{
    RegisterDialogOpener("PTeamPopular", [](SDialogRequest const&) { RunTeamPopular(); });
    // This request goes through the offer, so repeated requests do not stack dialogs, whereas the
    // popular-team request above runs its popup at once. Calling the run function directly
    // bypasses the flag.
    RegisterDialogOpener("PTeamRecommend", [](SDialogRequest const&) { OfferTeamRecommend(); });
}
