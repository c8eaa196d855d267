// The season-end dialog and its three pages.
#include "client/screens/league/leaguefinish.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/core/framework/zformat.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguegrade.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/screens/league/cuprecord.h"
#include "client/screens/league/leaguerecordrules.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/squad/playerinfo.h"
#include "client/ui/common/crestplayer.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

namespace leaguefinish {

void Text(CPane* parent, int child, std::u16string const& text)
{
    if (parent)
        SetPaneText(parent->GetChildByIndex(child), text);
}
// Writes only when the child exists and is a CTxtCtrl; with no parent, or a child of another type,
// nothing changes.
void Number(CPane* parent, int child, int n)
{
    if (auto* t = parent ? parent->GetChild<CTxtCtrl>(child) : nullptr)
        t->SetTextInt(n);
}
// The name is escaped so that markup characters in a team's name are shown as text instead of
// being read as tags.
std::u16string TeamName(std::int32_t team) { return EscapeMarkupText(ToU16String(GetTeamNameOrCustom(team, u""))); }

// The row background's state-0 picture.
void SetRowBackground(CPane* row, int child, std::u16string const& path)
{
    // An empty path is passed for ordinary rows. It has to be set like any other, because one row
    // pane shows different items as the list pages and sorts.
    if (auto* b = row->GetChild<CBtnCtrl>(child))
        b->SetBkImage(path, 0, 0);
}

// Null without a game context or while no team is set. The pointer is borrowed: the context's
// ownTeam reference keeps the team alive.
INSTANTTEAM* OwnTeam()
{
    CGameContext* gc = CGameContext::GetInstance();
    return gc ? gc->ownTeam.get() : nullptr;
}

} // namespace leaguefinish

namespace lfin = leaguefinish;

// A missing league context gives zeros too, so a caller can't tell a player who is not in the
// league from one who has not played.
SSquadLeagueFigures SquadLeagueFigures(std::uint32_t player)
{
    SSquadLeagueFigures f;
    std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext();
    const OBMMPlayer* e = c ? c->FindPlayer(player) : nullptr;
    if (!e)
        return f;
    f.goals = e->leagueGoals;
    f.assists = e->leagueAssists;
    f.booking = e->leagueBooking;
    f.appearances = e->LeagueAppearances();
    return f;
}

// Besides finding the MVP this reorders the team's Order, so a loop over Order must not call it. A
// player without league figures still counts as a candidate, with 0 goals and 0 assists.
std::uint32_t FindSeasonMvp()
{
    INSTANTTEAM* t = lfin::OwnTeam();
    if (!t || t->Order.IsEmpty())
        return 0;
    // Tactic set 0 arranged first: its starters, then substitutes and
    // reserves, is the order that breaks a tie.
    t->ArrangeSquad(true, 0);
    std::vector<SMvpCandidate> candidates;
    for (std::int32_t id : t->Order) {
        // Order may hold entries that are no player. The sign is tested before the cast, since a
        // negative id would turn into a large unsigned one.
        INSTANTPLAYER* p = id > 0 ? t->GetPlayer(static_cast<std::uint32_t>(id)) : nullptr;
        if (!p || p->PlayerId == 0)
            continue;
        const SSquadLeagueFigures f = SquadLeagueFigures(p->PlayerId);
        candidates.push_back({p->PlayerId, f.goals, f.assists});
    }
    return FindSeasonMvpOf(candidates);
}

// ---- team page

SSortKey GetSortKey(STeamRank const& r, int column)
{
    // The columns are the header ids listed in PLeagueFinishTeam's template arguments. Column 5,
    // the name, has no case and gives every row the same key, so the earlier rank sort decides:
    // among 20 teams its first click puts rank 20 on top, its second rank 1.
    switch (column) {
    case 4: return SSortKey(r.rank);
    case 6: return SSortKey(r.points);
    case 7: return SSortKey(r.played);
    case 8: return SSortKey(r.wins);
    case 9: return SSortKey(r.draws);
    case 10: return SSortKey(r.losses);
    case 11: return SSortKey(r.goalsFor);
    default: return SSortKey(0);
    }
}

int PLeagueFinishTeamListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The parameter carries a CTRLDATA pointer, so it is cast to that type first; the dynamic_cast
    // then yields null for an item of another kind. Only a call without an id fills the row.
    auto* r = dynamic_cast<STeamRank*>(reinterpret_cast<CTRLDATA*>(param));
    if (id || !r)
        return CInrCtrl::OnChildItemData(id, param);
    if (r->team != 0) {
        // The two arrays run in parallel. Child 2 is the name, a text, so the numbers go to child
        // 1 and then to children 3 to 8; a new column needs an entry in both arrays and a longer
        // loop.
        const int values[7] = {r->rank, r->points, r->played, r->wins, r->draws, r->losses, r->goalsFor};
        const int children[7] = {kRank, 3, 4, 5, 6, 7, 8};
        for (int i = 0; i < 7; ++i)
            lfin::Number(this, children[i], values[i]);
        lfin::Text(this, kName, r->name);
        std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext();
        const bool own = c && r->team == c->GetTeamId();
        // The own team's row gets its own picture. Other rows are reset to an empty path, or the
        // highlight would stay on a pane that now shows another team.
        lfin::SetRowBackground(this, kBackground, own ? u"career_lobby\\_list_bg3.tga" : u"");
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PLeagueFinishTeamList::PLeagueFinishTeamList()
{
    RegisterChildCreator(&NewPane<PLeagueFinishTeamListItem>, SStaticID {SStaticID::kAny});
}

void PLeagueFinishTeamList::SortAscendingFirst(int column) { SortByColumn(column, true); }

PLeagueFinishTeam::PLeagueFinishTeam()
{
    // List() looks its child up as a PLeagueFinishTeamList, so the list's type has to be
    // registered here before the layout's children are created.
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
    RegisterChildCreator(&NewPane<PLeagueFinishTeamList>, SStaticID {kList});
}

// Rebuilds the whole list from the league context, so it can be called again without doubling
// rows. Without a list or a context the old rows stay.
void PLeagueFinishTeam::FillStandings()
{
    PLeagueFinishTeamList* list = List();
    std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext();
    if (!list || !c)
        return;
    list->Items().RemoveAll();
    for (OBMMTeamStats const& s : c->m_standings) {
        ZRef<STeamRank> r = new STeamRank();
        r->team = s.teamId;
        // The rank comes from the context, not from the team's place in m_standings, which is why
        // the list is sorted by column 4 once it is filled.
        r->rank = c->GetTeamRank(s.teamId);
        // Points and matches played are derived, not stored: 10 wins, 4 draws and 2 losses give 3
        // * 10 + 4 = 34 points from 16 matches.
        r->points = 3 * s.wins + s.draws;
        r->played = s.losses + s.draws + s.wins;
        r->wins = s.wins;
        r->draws = s.draws;
        r->losses = s.losses;
        r->goalsFor = s.goalsFor;
        r->name = lfin::TeamName(s.teamId);
        list->Items().Add(r);
    }
    list->RefreshItems(1);
    list->SortAscendingFirst(4);
    LogInfo("[PLeagueFinishTeam] %d teams", list->ItemCount());
}

int PLeagueFinishTeam::OnInitialUpdate()
{
    if (std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext()) {
        COBPermanentData const* data = COBPermanentData::Published();
        // Without the permanent data the league is 0. The logo path is still built from it, while
        // the name is set only for a league the data knows.
        const std::int32_t league = data ? data->FindLeagueOfTeam(c->GetTeamId()) : 0;
        if (CPane* logo = GetChildByIndex(kLogo)) {
            // The fixed part of the path takes 29 characters and a 32-bit number at most 11, so 64
            // leaves room for the terminator.
            char16_t path[64];
            ZSPrintf(path, 64, u"career_lobby\\leaguelogo\\l%d.tga", league);
            logo->SetBkImageFade(path, 0, 0);
        }
        if (data && data->m_leagues.Lookup(league))
            lfin::Text(this, kLeagueName, ToU16String(data->GetLeagueName(league)));
        FillStandings();
    }
    return TSelCtrlAutomatable::OnInitialUpdate();
}

// ---- player page

SSortKey GetSortKey(SPlayerRank const& r, int column)
{
    switch (column) {
    case 10: return SSortKey(r.squadPosition);
    case 11: return SSortKey(ZXStringW(r.name.c_str(), static_cast<int>(r.name.size())));
    case 12: return SSortKey(r.appearances);
    case 13: return SSortKey(r.goals);
    case 14: return SSortKey(r.assists);
    // The suspension column is worked out from the booking value when a row is drawn, so both
    // headers sort by that one value.
    case 15:
    case 16: return SSortKey(r.booking);
    default: return SSortKey(0);
    }
}

PLeagueFinishPlayerListItem::PLeagueFinishPlayerListItem()
{
    for (int c : {kLine, kBadge})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {c});
}

int PLeagueFinishPlayerListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* r = dynamic_cast<SPlayerRank*>(reinterpret_cast<CTRLDATA*>(param));
    // An item without a player leaves the row as it was.
    if (id || !r || r->player == 0)
        return CInrCtrl::OnChildItemData(id, param);
    // The line picture follows the player's own position, the text and tooltip below his place in
    // the squad, so the two differ for a man fielded elsewhere. A result of 0 selects state 1.
    if (auto* line = GetChild<CImgCtrl>(kLine))
        line->SetState(GetPositidaZuri(r->ownPosition) + 1);
    lfin::Text(this, kPosition, ToU16String(GetPositionName(r->squadPosition, false)));
    if (CPane* position = GetChildByIndex(kPosition))
        position->SetTooltipText(GetLongPositionName(r->squadPosition));
    // The MVP mark is added only to the shown text. The item's name stays plain, because column 11
    // sorts by it.
    lfin::Text(this, kName, r->mvp ? r->name + u" <img>career_lobby\\_mvp_s.tga</img>" : r->name);
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* entry = data ? data->FindPlayer(r->player) : nullptr;
    // A player the permanent data doesn't know counts as class 0 and gets the empty background,
    // which also clears a picture left by the pane's previous item.
    const int kind = entry ? entry->playerClass : 0;
    lfin::SetRowBackground(this, kBackground,
                           kind == 3   ? u"career_lobby\\_list_bg1_legendary.tga"
                           : kind == 4 ? u"career_lobby\\_list_bg1_orbaworld11.tga"
                                       : u"");
    // The card state is -1 without a card, 0 for a card with no matches left, 1 for a card in
    // effect and 2 for one that also gets the team card's extra 2.
    const bool card = r->cardState >= 0;
    CImgCtrl* badge = GetChild<CImgCtrl>(kBadge);
    if (badge) {
        badge->Show(card ? 1 : 0, 0);
        // Each grade has three consecutive pictures, one per card state: grade 4 gives 12, 13 and
        // 14 for states 0, 1 and 2. The state is set only with a card, since the defaults (grade
        // 10, state -1) would give 29.
        if (card)
            badge->SetState(3 * r->cardGrade + r->cardState);
    }
    if (CPane* bonus = GetChildByIndex(kBonus))
        bonus->Show(card ? 1 : 0, 0);
    // The bonus of a grade outside the table (the default 10) is 0.
    const int bonus = CardBonus(r->cardGrade) + (r->cardState == 2 ? 2 : 0);
    // The text is written even while the pane is hidden. A grade 4 card is worth 5, so it reads
    // +5, or +7 in state 2; a used-up card still shows +5 and only its tooltip says that it has no
    // effect.
    if (auto* t = GetChild<CTxtCtrl>(kBonus)) {
        char16_t buf[16];
        ZSPrintf(buf, 16, u"+%d", bonus);
        t->SetText(buf, 1);
        // Black in state 1, white in the others.
        t->SetFontColor(r->cardState == 1 ? 0xff000000u : 0xffffffffu);
    }
    // The tooltips come after the bonus because they quote it; in state 2 the number already
    // includes the team card's 2.
    if (badge) {
        switch (r->cardState) {
        case 0:
            badge->SetTooltipText(Localized(u"남은 경기가 없어 유니폼 카드 효과 적용 되지 않습니다."));
            badge->SetTooltipDesc({});
            break;
        case 1:
        case 2:
            badge->SetTooltipText(r->cardState == 1 ? LobbyFormat(u"유니폼카드로 +%d 적용", bonus)
                                                    : LobbyFormat(u"유니폼카드로 +%d 적용(팀카드 효과 추가)", bonus));
            badge->SetTooltipDesc(LobbyFormat(u"남은경기수 : %d", r->matchesLeft));
            break;
        default:
            // Both texts are cleared for a player without a card, or the pane would keep the
            // tooltip of the item it showed before.
            badge->SetTooltipText({});
            badge->SetTooltipDesc({});
            break;
        }
    }
    // The four numbers fill children 6 to 9 in this order, counted up from kAppearances, so these
    // children must stay consecutive in the layout.
    const int numbers[4] = {r->appearances, r->goals, r->assists, r->booking};
    for (int i = 0; i < 4; ++i)
        lfin::Number(this, kAppearances + i, numbers[i]);
    // Shows 1 from a booking value of 2 upwards: 0 and 1 give 0, 2 and 3 give 1.
    lfin::Number(this, kSuspension, r->booking >= 2 ? 1 : 0);
    return CInrCtrl::OnChildItemData(id, param);
}

PLeagueFinishPlayerList::PLeagueFinishPlayerList()
{
    RegisterChildCreator(&NewPane<PLeagueFinishPlayerListItem>, SStaticID {SStaticID::kAny});
}

PLeagueFinishPlayer::PLeagueFinishPlayer()
{
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
    RegisterChildCreator(&NewPane<PCrestPlayer>, SStaticID {kCrest});
    RegisterChildCreator(&NewPane<PLeagueFinishPlayerList>, SStaticID {kList});
}

// The MVP's shown name (his custom name first) and his team's name.
static bool LookUpMvp(COBLeagueContext const& c, std::uint32_t player, std::u16string& name, std::u16string& teamName)
{
    // Player 0 stands for no MVP. FindSeasonMvp may also name someone who has no entry in the
    // league squad; both cases fail here and leave the two names untouched.
    OBMMPlayer const* e = player ? c.FindPlayer(player) : nullptr;
    if (!e)
        return false;
    name = !e->displayName.IsEmpty() ? ToU16String(e->displayName)
                                     : ToU16String(GetPlayerFullName(static_cast<int>(player)));
    // A custom team (negative id) shows its own name.
    teamName = EscapeMarkupText(ToU16String(c.m_teamBlock.GetTeamName(c.GetTeamId(), nullptr)));
    return true;
}

// With a team id the given names are shown as they are. With team 0 the names and the team are
// looked up in the league context and the given names are ignored; the three figures come from the
// caller in both cases.
void PLeagueFinishPlayer::ShowMvp(std::int32_t player, std::int32_t team, int appearances, int goals, int assists,
                                  std::u16string const& name, std::u16string const& teamName)
{
    if (player <= 0)
        return;
    std::u16string shownName = name, shownTeam = teamName;
    if (team == 0) {
        std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext();
        // Returns before any child is touched, so a failed lookup leaves the panel showing what it
        // showed before.
        if (!c || !LookUpMvp(*c, static_cast<std::uint32_t>(player), shownName, shownTeam))
            return;
        team = c->GetTeamId();
    }
    if (auto* crest = GetChild<PCrestPlayer>(kCrest))
        crest->SetPlayer(team, player, true);
    lfin::Text(this, kMvpName, shownName);
    lfin::Text(this, kMvpTeam, shownTeam);
    lfin::Text(this, kMvpAppearances, LobbyFormat(u"출장횟수 <font color='red'> %d</font> 회", appearances));
    lfin::Text(this, kMvpGoals, LobbyFormat(u"총 득 점 <font color='red'> %d</font> 점", goals));
    lfin::Text(this, kMvpAssists, LobbyFormat(u"총 도 움 <font color='red'> %d</font> 회", assists));
}

// Lists the own squad in the order of tactic set 0. The items are copies of the players' values,
// so a later change to the team shows only after another call.
void PLeagueFinishPlayer::FillPlayerList()
{
    INSTANTTEAM* t = lfin::OwnTeam();
    PLeagueFinishPlayerList* list = List();
    if (!t || !list)
        return;
    const std::uint32_t mvp = FindSeasonMvp();
    // The rows follow Order, so it must be arranged before the loop. FindSeasonMvp does this too,
    // but the list does not depend on its having got that far.
    t->ArrangeSquad(true, 0);
    list->Items().RemoveAll();
    // The effective attributes, card states and training bonuses as the
    // squad screens show them; they stay in the team instance.
    t->RecomputeDisplayStats();
    COBPermanentData const* data = COBPermanentData::Published();
    for (std::int32_t id : t->Order) {
        // The same test as in FindSeasonMvp over the same Order, so an MVP it found is also a row
        // here.
        INSTANTPLAYER* p = id > 0 ? t->GetPlayer(static_cast<std::uint32_t>(id)) : nullptr;
        if (!p || p->PlayerId == 0)
            continue;
        const SSquadLeagueFigures f = SquadLeagueFigures(p->PlayerId);
        ZRef<SPlayerRank> r = new SPlayerRank();
        r->player = static_cast<std::int32_t>(p->PlayerId);
        r->squadPosition = static_cast<std::int16_t>(p->PositionCode);
        r->ownPosition = static_cast<std::int16_t>(p->BaseStats.preferredPosition);
        r->appearances = f.appearances;
        r->goals = f.goals;
        r->assists = f.assists;
        r->booking = static_cast<std::uint8_t>(f.booking);
        // Valid only because RecomputeDisplayStats has run just above; before that the field may
        // still hold an old state, such as 2 for a player who has no card.
        r->cardState = p->CardBonusResult;
        r->cardGrade = static_cast<std::int32_t>(p->Card.grade);
        r->matchesLeft = p->Card.remainingGames;
        // The team instance's own name comes first, then the permanent data's; without either the
        // name is empty.
        r->name = !p->Name.IsEmpty() ? ToU16String(p->Name)
                  : data ? ToU16String(data->GetPlayerDisplayName(r->player))
                         : std::u16string();
        // An MVP id of 0 marks no row, since players with id 0 were skipped above.
        r->mvp = p->PlayerId == mvp ? 1 : 0;
        list->Items().Add(r);
    }
    list->RefreshItems(1);
    LogInfo("[PLeagueFinishPlayer] %d players, MVP %u", list->ItemCount(), mvp);
}

int PLeagueFinishPlayer::OnInitialUpdate()
{
    if (std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext()) {
        const int rank = c->GetTeamRank(c->GetTeamId());
        lfin::Text(this, kRankText, LobbyFormat(u"<font color='red'>%d위</font>로 이번 시즌을 마쳤습니다.", rank));
        // The number of standings entries is the size of the league: of 20 teams rank 9 shows the
        // pane and rank 10 hides it.
        if (CPane* upper = GetChildByIndex(kUpperHalf))
            upper->Show(IsUpperHalfRank(rank, static_cast<int>(c->m_standings.GetCount())) ? 1 : 0, 1);
        const std::uint32_t mvp = FindSeasonMvp();
        std::u16string name, teamName;
        // When there is no MVP to look up, ShowMvp is not called and the panel keeps the layout's
        // own contents.
        if (LookUpMvp(*c, mvp, name, teamName)) {
            const SSquadLeagueFigures f = SquadLeagueFigures(mvp);
            ShowMvp(static_cast<std::int32_t>(mvp), c->GetTeamId(), f.appearances, f.goals, f.assists, name,
                    teamName);
        }
    }
    // Outside the context check on purpose of its data: the squad comes from the team instance, so
    // without a league context the players are still listed, with league figures of 0.
    FillPlayerList();
    return TSelCtrlAutomatable::OnInitialUpdate();
}

// ---- rank page

PLeagueFinishRankTotal::PLeagueFinishRankTotal()
{
    for (int c : {kEmblem, kTrend})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {c});
}

int PLeagueFinishRankTotal::OnInitialUpdate()
{
    // The child indices are passed by position, not in the enum's order: 6, 8, 1, 3, 7. Swapping
    // two of them would send a value to the wrong child.
    FillRankTotal(this, {kGrade, kDescription, kLeagueGrade, kEmblem, kTrend});
    return CInrCtrl::OnInitialUpdate();
}

PLeagueFinishRankRecord::PLeagueFinishRankRecord()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kTrend});
}

int PLeagueFinishRankRecord::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* r = dynamic_cast<SRankRecordInfo*>(reinterpret_cast<CTRLDATA*>(param));
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // A record without a label hides the whole row. Since the pane may be used again, the normal
    // path below has to show it explicitly.
    if (!r || r->label.empty()) {
        Show(0, 1);
        return CInrCtrl::OnChildItemData(id, param);
    }
    Show(1, 1);
    FillRankRecord(this, *r, {kLabel, kValue, kSecond, kGrade, kTrend});
    return CInrCtrl::OnChildItemData(id, param);
}

PLeagueFinishRankList::PLeagueFinishRankList()
{
    RegisterChildCreator(&NewPane<PLeagueFinishRankRecord>, SStaticID {SStaticID::kAny});
}

int PLeagueFinishRankList::OnInitialUpdate()
{
    std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext();
    std::vector<SRankRecordInfo> rows;
    // If the records can't be built the list is left as it is. Otherwise each one is copied into a
    // reference-counted item, so the local vector may go.
    if (c && BuildRankRecords(*c, rows)) {
        Items().RemoveAll();
        for (SRankRecordInfo const& r : rows)
            Items().Add(ZRef<SRankRecordInfo>(new SRankRecordInfo(r)));
        // The step after this goes by row position, so it relies on BuildRankRecords putting the
        // average-rating row fifth.
        RefreshItems(1);
        // The average-rating row shows the rating once, as its second value.
        if (CPane* fifth = GetChildByIndex(4))
            if (CPane* value = fifth->GetChildByIndex(PLeagueFinishRankRecord::kValue))
                value->Show(0, 0);
    }
    return TSelCtrl<SRankRecordInfo>::OnInitialUpdate();
}

CLeagueFinishRank::CLeagueFinishRank()
{
    RegisterChildCreator(&NewPane<PLeagueFinishRankTotal>, SStaticID {kTotal});
    RegisterChildCreator(&NewPane<PLeagueFinishRankList>, SStaticID {kList});
}

// ---- the dialog

CLeagueFinishDialog::CLeagueFinishDialog() : Base(kLeagueFinishLayout, 2)
{
    // The pages fill themselves in their own initial updates; the dialog only creates them and
    // switches which one is visible.
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kHeader});
    RegisterChildCreator(&NewPane<PLeagueFinishPlayer>, SStaticID {kPlayer});
    RegisterChildCreator(&NewPane<PLeagueFinishTeam>, SStaticID {kTeam});
    RegisterChildCreator(&NewPane<CLeagueFinishRank>, SStaticID {kRank});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kTabs});
}

int CLeagueFinishDialog::OnInitialUpdate()
{
    // The opening state is set directly, matching tab 0: standings shown, rank page hidden, header
    // state 0. The player page is left alone here and on tab changes, so it is visible under both
    // tabs.
    if (CPane* team = GetChildByIndex(kTeam))
        team->Show(1, 1);
    if (CPane* rank = GetChildByIndex(kRank))
        rank->Show(0, 1);
    if (auto* tabs = GetChild<CSelCtrl>(kTabs)) {
        // The two tabs are filled in before the first one is selected.
        FillTabSelector(tabs, 2);
        tabs->SelectItem(0, 0, 0);
    }
    if (auto* header = GetChild<CImgCtrl>(kHeader))
        header->SetState(0);
    LogInfo("[CLeagueFinishDialog] shown");
    return Base::OnInitialUpdate();
}

int CLeagueFinishDialog::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    auto* tabs = GetChild<CSelCtrl>(kTabs);
    // Selection changes of any other control go to the base class.
    if (!tabs || FindPaneByID(id) != tabs)
        return Base::OnChildSelChanged(id, param);
    // The low byte of the parameter is the tab's index: 0 shows the standings, 1 the rank page,
    // and the header picture takes the same number as its state.
    const int t = static_cast<int>(param & 0xFF);
    if (CPane* team = GetChildByIndex(kTeam))
        team->Show(t == 0 ? 1 : 0, 1);
    if (CPane* rank = GetChildByIndex(kRank))
        rank->Show(t == 1 ? 1 : 0, 1);
    if (auto* header = GetChild<CImgCtrl>(kHeader))
        header->SetState(t);
    UpdateAll();
    LogInfo("[CLeagueFinishDialog] tab %d", t);
    return 0;
}

int CLeagueFinishDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The button is tested for null first; otherwise an id that finds no pane would compare equal
    // to a missing button and log a close. The click itself is handled by the base class.
    if (CloseButton() && FindPaneByID(id) == CloseButton())
        LogInfo("[CLeagueFinishDialog] closed");
    return Base::OnChildBtnClicked(id, param);
}

// The local reference ends on return, so the caller gets a borrowed pointer that is good only
// while something else, such as the pane tree, holds the dialog. When the layout fails to load the
// dialog is released here and the result is null.
CLeagueFinishDialog* OpenLeagueFinishDialog()
{
    ZRef<CLeagueFinishDialog> d = new CLeagueFinishDialog();
    if (!d->Create()) {
        LogError("[CLeagueFinishDialog] the layout did not load");
        return nullptr;
    }
    return d.get();
}

void RegisterLeagueFinishScreens()
{
    // The opener ignores the request's contents and drops the returned pointer; a failure shows
    // only in the log.
    RegisterDialogOpener("CLeagueFinishDialog", [](SDialogRequest const&) { OpenLeagueFinishDialog(); });
    RegisterPaneFinder("leaguefinish", [](CPane* root) -> CPane* {
        return root->GetNthDescendant<CLeagueFinishDialog>(0, true);
    });
}
