// The make-team screen and its host's defaults.
#include "client/screens/maketeam/maketeam.h"
#include "client/screens/lobby/newteambar.h"
#include "client/screens/trade/playerexchange.h"
#include "client/screens/maketeam/selectteam.h"

#include "client/core/app/log.h"
#include "client/data/managers/clientutil.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/net/packet.h"
#include "client/screens/lobby/invenslot.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/lobbytext.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <cmath>

namespace {

// Lets the user pick a league and a team, shows that team's strength and players, and turns the
// confirmed choice into a request or the next screen. A pick in the selector reaches
// CMakeTeamPane::OnChildSelChanged, which stores league, team and players and calls UpdateAll;
// OnUpdate then paints from those members. OnAppEvent2050 confirms: it copies the choice into the
// shared CLeagueJumpContext before sending or opening a screen. MakeTeamNoticeKind decides, for
// the notice and the confirmation alike, whether the old team is gone, an item is in use or the
// user chooses freely. Session and catalogue access goes through the replaceable IMakeTeamHost.
IMakeTeamHost g_defaultHost;
// Not null at any point: SetMakeTeamHost puts the default back when given null, so MakeTeamHost
// can dereference it unchecked.
IMakeTeamHost* g_host = &g_defaultHost;

// Gives each control class a plain function whose address RegisterChildCreator can take, since a
// constructor has no address.
template <class C>
CPane* Make()
{
    return new C();
}

// Binds the two player children to their own classes; CMakeTeamPane::PlayerView asks for its child
// as a CMakeTeamPlayerView.
class CMakeTeamPanel : public CInrCtrl {
public:
    CMakeTeamPanel()
    {
        RegisterChildCreator(&Make<CMakeTeamPlayerView>, SStaticID {kTeamPlayerView});
        RegisterChildCreator(&Make<CInverseTxtCtrl>, SStaticID {kTeamPlayerName});
    }
};

constexpr char16_t kDissolvedNotice[] =
    u" <font color='blue'>로스터 업데이트로 인해 유저님의 팀이 해체되었습니다.</font>\n\n보상해 드리기 위해 원하시는 팀으로 "
    u"옮겨 드리겠습니다. \n\n 먼저 리그를 선택하시고 팀을 선택하세요. \n\n보유하신 팀 포인트와 상관 없이 무상으로 새 팀을 "
    u"선택하실 수 있습니다. \n\n보유하신 선수는 그대로 새 팀으로 옮겨집니다.";
constexpr char16_t kChooseNotice[] =
    u" <font color='blue'>당신의 팀을 선택하세요!</font>\n\n먼저 리그를 선택하시고 팀을 선택하세요. 보유하신 팀포인트 개수를 "
    u"넘지 않는 범위에서 팀을 선택하실 수 있습니다.\n\n선택한 팀의 선수들은 실제 스탯의 85%의 능력을 발휘하는 선수들입니다. "
    u"트레이드 시장을 방문하여 실제 스탯 100%의 선수들을 만나보세요.\n\n팀포인트는 팀을 선택한 후에 한 경기를 완료할 때마다 "
    u"하나씩 주어집니다.";
constexpr char16_t kItemChangeNotice[] =
    u" <font color='blue'><font height=13>%s을 사용하여 팀을 변경합니다.</font></font>\n\n<font color='red'>1. 보유하신 팀 "
    u"포인트와 상관없이 새로운 팀으로\n   이동할 수 있습니다.\n\n2. 기존 선수들 모두 새로운 팀으로 이동됩니다.\n\n3. 새로운 "
    u"팀의 선수들은 영입할 수 없습니다.</font>\n\n<font color='green'>먼저 리그를 선택하시고 팀을 선택하세요.</font>";
// The arguments in OnUpdate must keep this order and these types: the item name for %s, then an
// int for %d.
constexpr char16_t kItemsLeftNotice[] =
    u"<font color='darkgray'>남은 <font color='blue'> %s</font> : </font><font color='red'> %d 장</font>";
constexpr char16_t kTeamPointsNotice[] = u"<font color='darkgray'>나의 팀포인트 : </font><font color='red'>%d 개</font>";

// Why the user is choosing a team, and his team points or the team-change
// items left with their row.
class PMakeTeamNotice : public CInrCtrl {
public:
    PMakeTeamNotice()
    {
        RegisterChildCreator(&Make<CImgCtrl>, SStaticID {0});
        RegisterChildCreator(&Make<CImgCtrl>, SStaticID {1});
        RegisterChildCreator(&Make<CTxtCtrl>, SStaticID {kNoticeText});
        RegisterChildCreator(&Make<CTxtCtrl>, SStaticID {kNoticeCount});
        RegisterChildCreator(&Make<CBtnCtrl>, SStaticID {kNoticeBuyItem});
        RegisterChildCreator(&Make<CImgCtrl>, SStaticID {kNoticeItemImage});
        RegisterChildCreator(&Make<PInvenListItem>, SStaticID {kNoticeItemRow});
    }
    // The long message is chosen here, at opening, while OnUpdate asks for the kind afresh on each
    // pass and refreshes only the count, the item row and the buy button.
    int OnInitialUpdate() override
    {
        CPane* text = GetChildByIndex(kNoticeText);
        if (LobbyHost().Nation() == 7 && text)
            text->SetRect(0, 17, 27, 252, 266);
        // Both item children start hidden, so that the ItemChange case alone has to show them and
        // the other two kinds need no code for it.
        Show(GetChildByIndex(kNoticeItemRow), false);
        Show(GetChildByIndex(kNoticeItemImage), false);
        switch (Kind()) {
        case EMakeTeamNotice::Dissolved: SetPaneText(text, LobbyText(kDissolvedNotice)); break;
        case EMakeTeamNotice::Choose: SetPaneText(text, LobbyText(kChooseNotice)); break;
        case EMakeTeamNotice::ItemChange:
            Show(GetChildByIndex(kNoticeItemRow), true);
            Show(GetChildByIndex(kNoticeItemImage), true);
            SetPaneText(text, LobbyFormat(kItemChangeNotice, MakeTeamHost().ItemName(kTeamChangeItem).c_str()));
            break;
        }
        UpdateAll();
        return CInrCtrl::OnInitialUpdate();
    }
    void OnUpdate() override
    {
        CPane* count = GetChildByIndex(kNoticeCount);
        const EMakeTeamNotice kind = Kind();
        if (kind == EMakeTeamNotice::Dissolved) {
            SetPaneText(count, u"");
        } else if (kind == EMakeTeamNotice::ItemChange) {
            // A negative count becomes 0, so it is printed as 0 and takes the same empty-slot
            // branch below as a true zero.
            const std::int64_t owned = std::max<std::int64_t>(LobbyHost().OwnedItemCount(kTeamChangeItem), 0);
            const std::u16string name = MakeTeamHost().ItemName(kTeamChangeItem);
            SetPaneText(count, LobbyFormat(kItemsLeftNotice, name.c_str(), static_cast<int>(owned)));
            CPane* row = GetChildByIndex(kNoticeItemRow);
            if (count && row) {
                const PANERECT r = count->GetRect(), rowRect = row->GetRect();
                // The count is placed from the row's right edge and keeps its own width: with the
                // row ending at 200 and a count 60 wide, it runs from 200 plus the gap to 260 plus
                // the gap. Because the left edge comes from the row and not from the count's old
                // place, repeated updates do not make it drift.
                const int left = rowRect.right + kNoticeCountGap;
                count->SetRect(0, left, r.top, left + (r.right - r.left), r.bottom);
            }
            if (auto* slot = dynamic_cast<PInvenListItem*>(row)) {
                // The item slot shows the owned entry; it cannot be used
                // from here and shows no tooltip.
                SBarItemRow* entry = GetItemData<SBarItemRow>(slot);
                *entry = SBarItemRow();
                entry->code = kTeamChangeItem;
                entry->recordKind = 3;
                entry->ownedCount = static_cast<std::int32_t>(owned);
                // The data travels as an integer, so the pointer is first converted to its
                // CTRLDATA base. Casting the SBarItemRow address directly would be wrong if the
                // base did not sit at the start of the object.
                slot->OnChildItemData(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CTRLDATA*>(entry)));
                if (CPane* button = row->GetChildByIndex(kNoticeRowButton)) {
                    button->Enable(0);
                    button->SetTooltipText(u"");
                }
                row->SetTooltipText(u"");
                if (owned == 0) {
                    Show(row->GetChildByIndex(kNoticeRowEmptyImage), true);
                    Show(row->GetChildByIndex(kNoticeRowEmptyText), true);
                }
            }
        } else {
            SetPaneText(count, LobbyFormat(kTeamPointsNotice, static_cast<int>(LobbyHost().TeamPoints())));
        }
        if (CPane* buy = GetChildByIndex(kNoticeBuyItem)) {
            const int nation = LobbyHost().Nation();
            // True for nation 1 and for 4 to 7 inclusive; nations 2, 3 and 8 leave the button to
            // the other two conditions.
            const bool hiddenNation = nation == 1 || (nation >= 4 && nation <= 7);
            // A user without a team has no buy button, and neither has one who is changing team by
            // item, as team points play no part there.
            const bool shown = !hiddenNation && MakeTeamHost().CurrentTeam() != 0 && kind != EMakeTeamNotice::ItemChange;
            buy->Show(shown ? 1 : 0, 0);
            if (hiddenNation)
                buy->Enable(0);
        }
        CInrCtrl::OnUpdate();
    }
    // Item uses and the user's items change the counts; the messages stay
    // for the other panes.
    int OnPacket(int type, CInPacket& packet) override
    {
        if (type == 89 || type == 116 || type == 117)
            UpdateAll();
        return CInrCtrl::OnPacket(type, packet);
    }

private:
    static void Show(CPane* pane, bool on)
    {
        if (pane)
            pane->Show(on ? 1 : 0, 0);
    }
    // Computed on each call and not stored, so a change of team, of marker or of published data
    // shows at the next update.
    static EMakeTeamNotice Kind() { return MakeTeamNoticeKind(); }
};

// An initializer_list only refers to its numbers. Brace-initialising the table at namespace scope
// keeps those arrays alive as long as the table; a list assigned later from a temporary would
// dangle.
struct SRegion {
    std::initializer_list<int> nations;
    char16_t const* text;
};
SRegion const kRegions[] = {
    {{4, 12, 13, 21, 34, 36, 37, 46}, u"유럽D"},
    {{7, 14, 18, 42}, u"유럽C"},
    {{25, 38, 45}, u"유럽B"},
    {{27, 47, 48}, u"유럽A"},
    {{54}, u"남아메리카"},
    {{83, 95}, u"북아메리카"},
    {{167, 188, 195}, u"아시아, 호주"},
};

// Matches a path of exactly two steps, parent index then child index. A null id or a deeper path
// gives false, so such events go on to the base class.
bool IsPath(CPaneID* id, int a, int b)
{
    return id && CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == a && CPaneID::GetIndex(id, 1) == b;
}

// A missing parent or child is skipped, so callers can pass the result of a lookup without testing
// it.
void ShowChild(CPane* parent, int index, bool show)
{
    if (CPane* c = parent ? parent->GetChildByIndex(index) : nullptr)
        c->Show(show ? 1 : 0, 0);
}

// std::to_string yields only digits and a minus sign for an int, so widening char by char is
// enough: -12 becomes u"-12".
std::u16string ToU16(int v)
{
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

std::u16string W(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

} // namespace

// Searches the rows in order and returns at the first match: 14 is found in the second row. A
// number in no row, such as the default host's -1, gives an empty text.
std::u16string GetLeagueRegionText(int nation)
{
    for (SRegion const& r : kRegions)
        for (int n : r.nations)
            if (n == nation)
                return LobbyText(r.text);
    return {};
}

// ------------------------------------------------------------------ host

std::uint32_t IMakeTeamHost::CurrentTeam()
{
    ILobbyHost& h = LobbyHost();
    // 0 stands for "no team" throughout this screen, so a lobby without a league reports 0
    // whatever its TeamId says.
    return h.HasLeague() ? static_cast<std::uint32_t>(h.TeamId()) : 0;
}
// The session's item in use: the team-change item's use sets it before the
// world map opens.
std::uint32_t IMakeTeamHost::TeamChangeMarker() { return CMyInfo::GetInstance()->m_itemInUse; }
// Only the team change's: the dream-team coupon's use runs on the
// player-exchange screen and keeps its own.
void IMakeTeamHost::ClearTeamChangeMarker()
{
    // Taken by reference, so that clearing it changes the session's own field and not a copy.
    std::uint32_t& inUse = CMyInfo::GetInstance()->m_itemInUse;
    if (inUse == kTeamChangeItem)
        inUse = 0;
}
std::vector<std::int32_t> IMakeTeamHost::Leagues()
{
    std::vector<std::int32_t> out;
    // Until the static data is published the list stays empty, and the caller gets no error.
    if (COBPermanentData const* data = COBPermanentData::Published())
        data->GetSelectableLeagues(out);
    return out;
}
std::vector<std::uint32_t> IMakeTeamHost::LeagueTeams(std::int32_t league)
{
    std::vector<std::uint32_t> out;
    COBPermanentData const* data = COBPermanentData::Published();
    // Unpublished data and an unknown league both end in a null league, and so in an empty list.
    if (OBLeague const* l = data ? data->FindLeague(league) : nullptr)
        for (int i = 0; i < l->teams.GetCount(); ++i)
            out.push_back(static_cast<std::uint32_t>(l->teams[i]));
    return out;
}
std::u16string IMakeTeamHost::LeagueName(std::int32_t league)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBLeague const* l = data ? data->FindLeague(league) : nullptr;
    return l ? W(l->name) : std::u16string();
}
// The league's nation, logo and description are not in the landed league
// records: no region, logo or description is shown.
int IMakeTeamHost::LeagueNation(std::int32_t) { return -1; }
std::u16string IMakeTeamHost::LeagueLogo(std::int32_t) { return {}; }
std::u16string IMakeTeamHost::LeagueDescription(std::int32_t) { return {}; }
std::int32_t IMakeTeamHost::TeamCaptain(std::uint32_t) { return 0; }
std::u16string IMakeTeamHost::ItemName(std::uint32_t code) { return LobbyFormat(u"아이템 %d", static_cast<int>(code)); }
bool IMakeTeamHost::OwnsUsableItem(std::uint32_t code) { return LobbyHost().OwnedItemCount(code) > 0; }
void IMakeTeamHost::BuyItem(std::uint32_t code, int count)
{
    LogInfo("[CMakeTeamPane] buy item %u x %d", code, count);
    LobbyHost().OpenScreen("item purchase");
}
void IMakeTeamHost::OpenPlayerExchange() { OpenPlayerExchangeScreen(); }
void IMakeTeamHost::OpenSuperLeagueInvite() { LobbyHost().OpenScreen("super league invitation"); }
void IMakeTeamHost::ReturnToPreviousScreen(CPane*) { LobbyHost().OpenScreen("previous screen"); }

// The lost team is tested first and outranks the item marker: a user whose team 20 is not in the
// data gets Dissolved even with a team-change item in use. Unpublished data counts as a lost team
// too, if the user has one. With no current team the marker alone decides between ItemChange and
// Choose.
EMakeTeamNotice MakeTeamNoticeKind()
{
    const std::uint32_t current = MakeTeamHost().CurrentTeam();
    COBPermanentData const* data = COBPermanentData::Published();
    if (current != 0 && (!data || !data->FindTeam(static_cast<std::int32_t>(current))))
        return EMakeTeamNotice::Dissolved;
    return MakeTeamHost().TeamChangeMarker() == kTeamChangeItem ? EMakeTeamNotice::ItemChange : EMakeTeamNotice::Choose;
}

// Only the pointer is kept. The caller still owns the host and must keep it alive until another
// one, or null, is set.
void SetMakeTeamHost(IMakeTeamHost* host) { g_host = host ? host : &g_defaultHost; }
IMakeTeamHost& MakeTeamHost() { return *g_host; }

// ------------------------------------------------------------------ screen

CMakeTeamPane::CMakeTeamPane()
    : CPartedPane(kMakeTeamLayout, SCREEN_SHOWS_MAIN_BAR, kMakeTeamActionMode, kMakeTeamActionStyle)
{
    RegisterChildCreator(&Make<PMakeTeamNotice>, SStaticID {kMakeTeamNotice});
    RegisterChildCreator(&Make<PSelectTeam>, SStaticID {kMakeTeamSelect});
    RegisterChildCreator(&Make<CMakeTeamPanel>, SStaticID {kMakeTeamPanel});
}

CMakeTeamPlayerView* CMakeTeamPane::PlayerView()
{
    return Panel() ? Panel()->GetChild<CMakeTeamPlayerView>(kTeamPlayerView) : nullptr;
}

int CMakeTeamPane::OnInitialUpdate()
{
    // The players, the shown index and the team start afresh on each opening, but m_league is kept
    // so that the selector can return to it.
    m_players.clear();
    m_current = 0;
    m_team = 0;
    // The selector fills its league box and list in its own initial
    // update, after this one, with the league chosen before if usable.
    if (PSelectTeam* select = Selector(); select && m_league)
        select->SelectLeague(m_league, 0);
    if (LobbyHost().Nation() == 7)
        if (CPane* text = GetChildByIndex(kMakeTeamLeagueText))
            text->SetRect(0, 42, 568, 282, 668);
    // Remembered because it is needed again after the base class's initial update, when the bar is
    // moved to its second step.
    m_newTeamBar = MakeTeamHost().CurrentTeam() == 0;
    SetNewTeamBarMode(m_newTeamBar ? 1 : 0);
    CSendPacket p(kMakeTeamOpenMessage);
    p.WriteU8(1);
    LobbyHost().Send(p);
    UpdateAll();
    // The result is held back so that the bar can be switched afterwards and the caller still
    // receives the base class's value.
    const int r = CPartedPane::OnInitialUpdate();
    // The second step of the user without a side: the bar's last button
    // confirms the choice.
    if (m_newTeamBar)
        if (PMainbarNewteam* bar = PMainbarNewteam::Published())
            bar->SetMode(1);
    return r;
}

PSelectTeam* CMakeTeamPane::Selector() { return GetChild<PSelectTeam>(kMakeTeamSelect); }

// The league is stored even when there is no selector yet; OnInitialUpdate then hands it over.
// With a selector present it is passed on at once.
void CMakeTeamPane::SelectLeague(std::int32_t league)
{
    m_league = league;
    if (PSelectTeam* select = Selector())
        select->SelectLeague(league, 1);
}

// Returns copies of the records, so the result stays valid when the selector refills its list. It
// is empty if the selector or its list is missing.
std::vector<STeamItem> CMakeTeamPane::TeamItems()
{
    std::vector<STeamItem> out;
    if (PSelectTeam* select = Selector(); select && select->List())
        for (ZRef<STeamItem> const& r : select->List()->Items())
            out.push_back(*r);
    return out;
}

// Looks m_team up among the rows now listed, so it finds nothing when the chosen team is not in
// the current list. Callers must handle the empty result.
std::optional<STeamItem> CMakeTeamPane::ChosenItem()
{
    for (STeamItem const& i : TeamItems())
        if (i.teamCode == m_team)
            return i;
    return std::nullopt;
}

// Does not set m_team itself; that happens in OnChildSelChanged, which reads the team back from
// the selector.
void CMakeTeamPane::ChooseTeamRow(int row)
{
    if (PSelectTeam* select = Selector())
        select->SelectRecord(row, 1);
}

// Drops the team and the selected row but keeps m_league, m_players and m_current. Callers must
// copy m_team into the jump context first, as it is 0 afterwards.
void CMakeTeamPane::ClearChoice()
{
    m_team = 0;
    if (PSelectTeam* select = Selector())
        select->SelectRecord(-1, 0);
}

void CMakeTeamPane::OnUpdate()
{
    CPartedPane::OnUpdate();
    CPane* panel = Panel();
    if (!panel)
        return;
    // The arrows follow the player list and not m_team, because the two can differ after a pick
    // that the static data lacks.
    const bool players = !m_players.empty();
    ShowChild(panel, kTeamPrevPlayer, players);
    ShowChild(panel, kTeamNextPlayer, players);
    for (int c : {2, 13, 14, 15, 16})
        ShowChild(panel, c, false);
    // Selects between two boards: the rating board with a team, the empty board without one. Their
    // children are switched along with them.
    const bool chosen = m_team != 0;
    CPane* board = panel->GetChildByIndex(kTeamRatingBoard);
    CPane* none = panel->GetChildByIndex(kTeamNoTeamBoard);
    if (board) {
        board->Show(chosen ? 1 : 0, 0);
        for (int c : {0, 6, 13, 5, 1, 2, 3, 4})
            ShowChild(board, c, chosen);
        for (int c : {14, 12, 15, 17, 18})
            ShowChild(board, c, false);
    }
    if (none) {
        none->Show(chosen ? 0 : 1, 0);
        ShowChild(none, 0, !chosen);
        ShowChild(none, 1, false);
        ShowChild(none, 2, false);
    }
    ShowChild(panel, kTeamPlayerView, chosen);
    ShowChild(panel, kTeamPlayerName, chosen);
    SetPaneText(panel->GetChildByIndex(kTeamInstruction), LobbyText(kMakeTeamInstruction));

    COBPermanentData const* data = COBPermanentData::Published();
    if (chosen && data) {
        if (OBTeam const* team = data->FindTeam(static_cast<std::int32_t>(m_team))) {
            std::vector<OBPlayerVarAttrAndPosition const*> blocks;
            // Squad ids without a player record are left out, so the strength is computed from the
            // records found. The collected pointers refer to the published data and are used only
            // within this pass.
            for (std::int32_t id : team->squad)
                if (auto const* b = data->FindTeamPlayer(id, static_cast<std::int32_t>(m_team)))
                    blocks.push_back(b);
            const STeamStrength s = ComputeTeamStrength(blocks.data(), static_cast<int>(blocks.size()));
            if (board) {
                SetPaneText(board->GetChildByIndex(1), ToU16(s.attack));
                SetPaneText(board->GetChildByIndex(2), ToU16(s.midfield));
                SetPaneText(board->GetChildByIndex(3), ToU16(s.defence));
                // The power is rounded to the nearest whole number and halves go away from zero:
                // 71.5 is shown as 72.
                SetPaneText(board->GetChildByIndex(4), ToU16(static_cast<int>(std::lround(s.power))));
                SetPaneText(board->GetChildByIndex(5), ToU16(GetTeamStatTotal(static_cast<std::int32_t>(m_team), true)));
                SetPaneText(board->GetChildByIndex(6), W(team->name));
            }
        }
        if (CMakeTeamPlayerView* view = PlayerView()) {
            // Reset before the index is tested, so that an empty player list leaves a cleared view
            // and not the player shown before.
            view->ResetView();
            if (m_current >= 0 && m_current < static_cast<int>(m_players.size())) {
                SPlayerShown const& p = m_players[static_cast<std::size_t>(m_current)];
                view->ShowPlayer(p.player, static_cast<std::int32_t>(p.team),
                                 p.player == MakeTeamHost().TeamCaptain(m_team));
                SetPaneText(panel->GetChildByIndex(kTeamPlayerName), W(data->GetPlayerFullName(p.player)));
            }
        }
    }
    // Independent of the chosen team: the league's name, region and description appear as soon as
    // a league is known.
    if (m_league) {
        SetPaneText(GetChildByIndex(kMakeTeamLeagueName), MakeTeamHost().LeagueName(m_league));
        SetPaneText(GetChildByIndex(kMakeTeamLeagueRegion), GetLeagueRegionText(MakeTeamHost().LeagueNation(m_league)));
        SetPaneText(GetChildByIndex(kMakeTeamLeagueText), MakeTeamHost().LeagueDescription(m_league));
    }
}

// Handles two senders inside the selector, the team list and the league box, and passes other
// paths to the base class. Both branches end in UpdateAll, since OnUpdate does the painting.
int CMakeTeamPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    PSelectTeam* select = Selector();
    if (IsPath(id, kMakeTeamSelect, kSelectTeamList)) {
        // A missing selector also gives 0 and returns here, which is why select can be used
        // without a test below.
        const std::uint32_t chosen = select ? select->SelectedTeam() : 0;
        if (!chosen)
            return 1;
        m_league = select->SelectedLeague();
        m_team = chosen;
        LogInfo("[CMakeTeamPane] chose team %u of league %d", m_team, static_cast<int>(m_league));
        COBPermanentData const* data = COBPermanentData::Published();
        OBTeam const* team = data ? data->FindTeam(static_cast<std::int32_t>(m_team)) : nullptr;
        // A team the static data lacks keeps the players and board as they were.
        if (team) {
            const std::int32_t captain = MakeTeamHost().TeamCaptain(m_team);
            m_players.clear();
            for (std::int32_t pid : team->squad) {
                SPlayerShown p;
                p.player = pid;
                p.team = m_team;
                // If the player has no record for this team he still joins the list, with the
                // block as SPlayerShown initialises it.
                if (auto const* b = data->FindTeamPlayer(pid, static_cast<std::int32_t>(m_team)))
                    p.block = *b;
                // The captain goes to the front and the rest keep the squad's order: squad 11, 12,
                // 13 with captain 12 becomes 12, 11, 13. Index 0 below therefore shows him first.
                if (pid == captain)
                    m_players.insert(m_players.begin(), p);
                else
                    m_players.push_back(p);
            }
            m_current = 0;
        } else {
            LogError("[CMakeTeamPane] team %u is not in the static data", m_team);
        }
        UpdateAll();
        return 1;
    }
    if (IsPath(id, kMakeTeamSelect, kSelectLeagueCombo)) {
        // The selector has refilled its list: the choice starts again.
        if (select)
            m_league = select->SelectedLeague();
        // The old team may not belong to the new league, so team, players and index are cleared
        // together; the index must not outlive its list.
        m_team = 0;
        m_players.clear();
        m_current = 0;
        UpdateAll();
        return 1;
    }
    return CPartedPane::OnChildSelChanged(id, param);
}

// Moves through the players in a circle. With three players, stepping back from 0 gives -1 % 3 =
// -1, then +3 and % 3 give 2; stepping on from 2 gives 0. The added n is needed because % keeps
// the sign in C++, and the test for an empty list prevents a division by zero.
void CMakeTeamPane::Step(int delta)
{
    const int n = static_cast<int>(m_players.size());
    if (n == 0)
        return;
    m_current = ((m_current + delta) % n + n) % n;
}

int CMakeTeamPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (IsPath(id, kMakeTeamPanel, kTeamPrevPlayer) || IsPath(id, kMakeTeamPanel, kTeamNextPlayer)) {
        // Either arrow reaches this line, so the path is tested again for the direction.
        Step(IsPath(id, kMakeTeamPanel, kTeamPrevPlayer) ? -1 : 1);
        UpdateAll();
        return 1;
    }
    if (IsPath(id, kMakeTeamNotice, kNoticeBuyItem)) {
        MakeTeamHost().BuyItem(kTeamPointItem, 1);
        UpdateAll();
        return 1;
    }
    return CPartedPane::OnChildBtnClicked(id, param);
}

bool CMakeTeamPane::Dissolved() { return MakeTeamNoticeKind() == EMakeTeamNotice::Dissolved; }

// A user whose team is gone cannot leave without choosing: he gets the message and the screen
// stays. The event counts as handled either way.
int CMakeTeamPane::OnAppEvent2049(std::uint32_t)
{
    if (Dissolved()) {
        LobbyHost().ShowModelessMessage(LobbyText(kChooseTeamText));
        return 1;
    }
    MakeTeamHost().ReturnToPreviousScreen(this);
    return 1;
}

// Returns whether the confirmation may go on. Having enough points passes, and so does having no
// listed item, which leaves the "choose a team" message to the caller. If points are short but the
// point item is owned, the user's answer decides. Otherwise, with 3 points for a level 5 team, he
// is told that 2 are missing and the result is false.
bool CMakeTeamPane::TeamPointCheck()
{
    const std::optional<STeamItem> item = ChosenItem();
    if (!item)
        return true;
    const std::int64_t points = LobbyHost().TeamPoints();
    if (points >= item->teamLevel)
        return true;
    if (MakeTeamHost().OwnsUsableItem(kTeamPointItem))
        return LobbyHost().ShowMessage(LobbyFormat(kUsePointItemText, MakeTeamHost().ItemName(kTeamPointItem).c_str()),
                                       3);
    LobbyHost().ShowMessage(LobbyFormat(kMorePointsText, static_cast<int>(item->teamLevel - points)), 1);
    return false;
}

// The order of the cases matters: a lost team comes first, then the team-change item, and only the
// free choice after them is checked against team points. The first two return on all their paths,
// so they do not fall through into the points check.
int CMakeTeamPane::OnAppEvent2050(std::uint32_t)
{
    ILobbyHost& lobby = LobbyHost();
    IMakeTeamHost& host = MakeTeamHost();
    CLeagueJumpContext& jump = *CLeagueJumpContext::GetInstance();
    const std::uint32_t current = host.CurrentTeam();
    if (Dissolved()) {
        if (!m_team) {
            lobby.ShowModelessMessage(LobbyText(kChooseTeamText));
            return 1;
        }
        jump.league = m_league;
        jump.team = m_team;
        // The jump context is shared and outlives this call, so an item code from an earlier
        // change has to be cleared or it would remain in place for this request.
        jump.itemCode = 0;
        jump.SendChangeTeamRequest(this);
        // Comes after the request, when league and team are already in the jump context.
        ClearChoice();
        return 1;
    }
    if (host.TeamChangeMarker() == kTeamChangeItem) {
        if (!m_team) {
            lobby.ShowModelessMessage(LobbyText(kChooseTeamText));
            return 1;
        }
        if (m_team == current) {
            lobby.ShowModelessMessage(LobbyText(kSameTeamText));
            return 1;
        }
        const std::optional<STeamItem> item = ChosenItem();
        // The chosen team may be absent from the current list; the question is then asked with an
        // empty name.
        const std::u16string name = item ? W(item->name) : std::u16string();
        const std::u16string question = LobbyFormat(kChangeWithItemText1, name.c_str()) + u"\"확인\"" +
                                        LobbyFormat(kChangeWithItemText2, host.ItemName(kTeamChangeItem).c_str());
        // A refusal leaves both the choice and the jump context untouched, so the user can confirm
        // again.
        if (!lobby.ShowMessage(question, 3))
            return 1;
        jump.league = m_league;
        jump.team = m_team;
        jump.itemCode = kTeamChangeItem;
        // For a special team no request is sent from here: the context is filled, followUp is set
        // to 2 and the invitation screen opens. Other teams send their request at once.
        if (IsSpecialTeamEnabled(m_league, lobby.IsFeatureOn(34))) {
            jump.followUp = 2;
            host.OpenSuperLeagueInvite();
        } else {
            jump.SendChangeTeamRequest(this);
        }
        ClearChoice();
        return 1;
    }
    // Runs before the test for a missing team, which works because it passes when nothing is
    // chosen.
    if (!TeamPointCheck())
        return 1;
    if (!m_team) {
        lobby.ShowModelessMessage(LobbyText(kChooseTeamText));
        return 1;
    }
    if (m_team == current) {
        lobby.ShowModelessMessage(LobbyText(kSameTeamText));
        return 1;
    }
    if (IsSpecialTeamEnabled(m_league, lobby.IsFeatureOn(34))) {
        jump.league = m_league;
        jump.team = m_team;
        // Entries, flag and followUp are reset because the context may still hold those of an
        // earlier jump.
        jump.SetEntries({});
        jump.flag = 0;
        jump.currentTeam = current;
        jump.followUp = 0;
        // A user with a team goes to the player exchange first, one without goes straight to the
        // invitation. Neither path clears the choice on this screen.
        if (current)
            host.OpenPlayerExchange();
        else
            host.OpenSuperLeagueInvite();
        return 1;
    }
    // Changing from an existing team sends nothing here; league and team are left in the jump
    // context and the player exchange opens.
    if (current) {
        lobby.ShowMessage(LobbyText(kNewTeamChosenText), 1);
        jump.league = m_league;
        jump.team = m_team;
        host.OpenPlayerExchange();
        return 1;
    }
    jump.league = m_league;
    jump.team = m_team;
    jump.SetEntries({});
    jump.flag = 0;
    // Always 0 at this point, since a user with a team has returned above.
    jump.currentTeam = current;
    jump.SendJoinRequest(this);
    ClearChoice();
    return 1;
}

// Closing ends the item's use, so the next opening no longer counts as an item change. A request
// under way is not affected by this, as jump.itemCode holds its own copy of the code.
int CMakeTeamPane::OnClose()
{
    MakeTeamHost().ClearTeamChangeMarker();
    return CPartedPane::OnClose();
}
