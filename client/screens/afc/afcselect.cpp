// The champions-league group selection: the selection's context, the club
// info panel, the notice, the club and player lists and the screen.
#include "client/screens/afc/afcselect.h"

#include "client/core/app/log.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/statblock.h"
#include "client/data/static/teamcrest.h"
#include "client/data/static/textrules.h"
#include "client/screens/afc/afclobby.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/crestplayer.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/player3dctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Runs the group selection screen, from choosing a club to handing that choice to the training
// screen. A group picked in the combo box fills the club list. A club picked there makes
// CAFCSelGroupPane rebuild both the player list and the ring of players that the info panel steps
// through. Handlers change m_teamId, m_current and m_groupIndex and then request an update, and
// OnUpdate draws the current ring entry. Confirming copies the club, its league and the group into
// the shared CAFCGameContext before switching screens, so a club must be chosen first.
constexpr char16_t kAfgNoClub[] = u"<font color='blue'>AFC 챔피언스리그</font> 팀을 선택 해 주세요.";
// The position in this table is the group number: it becomes the combo entry's data and then the
// key FillGroup looks up in the schedule. Reordering the names would show one group's title over
// another group's clubs.
constexpr char16_t const* kAfgGroupNames[] = {
    u"2009 AFC 챔피언스리그 예선 그룹 A 조", u"2009 AFC 챔피언스리그 예선 그룹 B 조",
    u"2009 AFC 챔피언스리그 예선 그룹 C 조", u"2009 AFC 챔피언스리그 예선 그룹 D 조",
    u"2009 AFC 챔피언스리그 예선 그룹 E 조", u"2009 AFC 챔피언스리그 예선 그룹 F 조",
    u"2009 AFC 챔피언스리그 예선 그룹 G 조", u"2009 AFC 챔피언스리그 예선 그룹 H 조"};
constexpr char16_t kAfgNotice1[] = u"2009 AFC 챔피언스리그에 지금 참여하세요!";
constexpr char16_t kAfgNotice2[] =
    u"여러분은 AFC 챔피언스 리그에 참여하는 팀에 감독으로\n초빙되었습니다. 전지훈련을 거쳐, 예선전, 본선에 진출해\n"
    u"팀을 AFC 챔피언스리그 우승으로 이끌어보세요.\n우승 팀에게는 AFC카드 보상이 마련되어있습니다.\n"
    u"일주일에 한 번씩만 참여가능하며, 매주 수요일과 토요일에 \n새로운 팀으로 참여할 수 있는 기회가 주어집니다.\n";
constexpr char16_t kAfgNotice3[] = u"AFC 챔피언스리그란?\n아시아 축구 연맹이 매년 개최하는 대회로,아시아 국가에\n"
                                   u"속한 클럽 팀들이 참여해서 최고의 클럽을 가리는 대회.";
constexpr std::uint32_t kAfgCheckedColour = 0xFFFFFFFF, kAfgRowColour = 0xFF333333;
constexpr int kAfgBarMs = 500;


// Accepts null so that callers can pass GetChildByIndex results straight in, including for indices
// a layout does not fill.
void AfgShow(CPane* p, bool show, int notify = 0)
{
    if (p)
        p->Show(show ? 1 : 0, notify);
}

// Registers a search for the first descendant of class T under a given name. The lambda captures
// nothing, because T is fixed at compile time.
template <class T>
void AfgFinder(char const* name)
{
    RegisterPaneFinder(name, [](CPane* root) -> CPane* { return root->GetNthDescendant<T>(0, true); });
}

} // namespace

int AfcComboData(CComboCtrl const* c, int index)
{
    // The range check also covers the -1 that callers pass when there is no combo box, so the
    // index is non-negative before it is cast to size_t.
    if (!c || index < 0 || index >= static_cast<int>(c->Items().size()))
        return -1;
    return c->Items()[static_cast<std::size_t>(index)].data;
}

void AfcUpdatePager(CPane* pager, CSelCtrlBase& list)
{
    if (!pager)
        return;
    // The pager's children are taken by position: 0 is previous, 1 is next and 2 is the page text.
    const int pages = list.GetPageCount();
    // GetPage counts from 0, so page 1 of 3 is written as 2/3. A single page at position 0 gets no
    // text, while a list past its first page keeps the text even if only one page is left.
    SetPaneText(pager->GetChildByIndex(2), pages > 1 || list.GetPage() > 0
                                               ? LobbyFormat(u"<font color='red'>%d</font>/%d", list.GetPage() + 1, pages)
                                               : std::u16string());
    if (auto* prev = dynamic_cast<CCtrl*>(pager->GetChildByIndex(0)))
        prev->SetActive(list.HasPrevPage() ? 1 : 0);
    if (auto* next = dynamic_cast<CCtrl*>(pager->GetChildByIndex(1)))
        next->SetActive(list.HasNextPage() ? 1 : 0);
}

// The path must be exactly {pagerChild, button}. Callers try this after their own one-element
// paths, so sort buttons and pager buttons cannot be confused.
bool AfcPageByButton(CPaneID* id, int pagerChild, CPane* pager, CSelCtrlBase& list)
{
    if (!id || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != pagerChild)
        return false;
    // The page limits are tested again here, so a click at either end turns nothing. Such a click
    // still counts as handled and the pager is still refreshed.
    if (CPaneID::GetIndex(id, 1) == 0 && list.HasPrevPage())
        list.PrevPage();
    else if (CPaneID::GetIndex(id, 1) == 1 && list.HasNextPage())
        list.NextPage();
    AfcUpdatePager(pager, list);
    return true;
}

CAFCGameContext& CAFCGameContext::GetInstance()
{
    // A function-local static is built on the first call and lives until the program ends, so the
    // choice outlasts the screen that wrote it.
    static CAFCGameContext context;
    return context;
}

CSendPacket MakeAfcSetup(CAFCGameContext const& c)
{
    // The order of these writes is the message layout, and it differs from the struct's, where the
    // league comes first. Keep the two apart when adding a field.
    CSendPacket p(kAfcSetupMessage);
    p.WriteU32(c.teamId);
    p.WriteU32(c.leagueId);
    p.WriteU16(c.groupIndex);
    // Free slots are written as 0 too, so the message has the same length however many opponents
    // were chosen.
    for (std::uint32_t id : c.trainingTeamIds)
        p.WriteU32(id);
    return p;
}

std::u16string AfcStrengthText(int total)
{
    // The limit itself counts as strong: 14000 is written in red, 13999 plain.
    return LobbyFormat(total >= kAfcStrongClub ? u"<font color='red'>%d</font>" : u"%d", total);
}

std::vector<S3DPlayerInfo> CollectAfcClubPlayers(std::int32_t teamId)
{
    std::vector<S3DPlayerInfo> out;
    COBPermanentData const* data = COBPermanentData::Published();
    // A null team covers both unpublished data and an unknown club, so data needs no further check
    // once team is known to be set.
    OBTeam const* team = data ? data->FindTeam(teamId) : nullptr;
    if (!team)
        return out;
    // The first entry of lineupM is taken as the captain, and 0 there means that there is none.
    // ShowTeamAndPlayer uses the same entry for its flag, so the two must stay in step.
    const std::int32_t captain = team->lineupM[0];
    for (std::int32_t id : team->squad) {
        OBPlayerVarAttrAndPosition const* block = data->FindTeamPlayer(id, teamId);
        if (!data->FindPlayer(id) || !block)
            continue;
        S3DPlayerInfo info;
        info.playerId = static_cast<std::uint32_t>(id);
        info.attributes = *block;
        info.name = data->GetPlayerFullName(id);
        // Inserting at the front keeps the others in squad order: a squad of 5, 9, 7 with captain
        // 9 gives 9, 5, 7. TakeClub relies on this when it starts the ring at index 0.
        if (id == captain && captain != 0)
            out.insert(out.begin(), info);
        else
            out.push_back(info);
    }
    return out;
}

// With three players, next from 2 gives 0 and previous from 0 gives 2. A current index of -1,
// meaning nobody is shown, also works: next gives 0 and previous gives 2. An empty ring stays at
// -1.
int AfcStepPlayer(int current, int count, bool next)
{
    if (count <= 0)
        return -1;
    if (next)
        return current + 1 >= count ? 0 : current + 1;
    return current <= 0 ? count - 1 : current - 1;
}

// ---- the club info panel

PAFCSelCommonInfo::PAFCSelCommonInfo()
{
    RegisterChildCreator(&NewPane<PCrestPlayer>, SStaticID {kCrestPlayer});
}

PAFCSelCommon::PAFCSelCommon() { RegisterChildCreator(&NewPane<PAFCSelCommonInfo>, SStaticID {kInfo}); }

// Walks whole index ranges instead of the named children, so items the enums do not name are
// switched as well. Indices without a child are skipped by AfgShow.
void PAFCSelCommon::ShowAll(bool show)
{
    // The two backgrounds stay as the layout has them.
    if (CPane* info = GetChildByIndex(kInfo))
        for (int i = 1; i <= PAFCSelCommonInfo::kPlayerName; ++i)
            AfgShow(info->GetChildByIndex(i), show);
    for (int i = kPlayer3D; i <= kPlayerName; ++i)
        AfgShow(GetChildByIndex(i), show);
}

// Redraws the whole panel for one player of the club. An unknown club returns before ShowAll, so
// the panel then keeps whatever state it had.
void PAFCSelCommon::ShowTeamAndPlayer(std::int32_t teamId, S3DPlayerInfo const& player)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBTeam const* team = data ? data->FindTeam(teamId) : nullptr;
    if (!team)
        return;
    ShowAll(true);
    if (auto* view = dynamic_cast<C3DPlayerCtrl*>(GetChildByIndex(kPlayer3D))) {
        view->SetPlayer(0, 0);
        if (view->PlayerLayer()) {
            S3DPlayerLook look;
            look.teamId = teamId;
            look.playerId = static_cast<std::int32_t>(player.playerId);
            // Marks the captain, using the same lineupM entry that puts him first in the ring.
            look.flagValue = static_cast<std::int32_t>(player.playerId) == team->lineupM[0] ? 1 : 0;
            view->SetPlayerData(look);
        }
    }
    const std::u16string name = ToU16String(GetPlayerNameWithIcon(static_cast<int>(player.playerId), data));
    SetPaneText(GetChildByIndex(kPlayerName), name);
    CPane* info = GetChildByIndex(kInfo);
    if (!info)
        return;
    // Collects blocks under the same two conditions as CollectAfcClubPlayers, so the averages
    // cover the players the ring holds and not squad entries without data.
    std::vector<OBPlayerVarAttrAndPosition const*> blocks;
    for (std::int32_t id : team->squad)
        if (data->FindPlayer(id))
            if (OBPlayerVarAttrAndPosition const* b = data->FindTeamPlayer(id, teamId))
                blocks.push_back(b);
    std::int16_t attack = 0, midfield = 0, defence = 0;
    float average = 0;
    GetTeamAverageRatings(static_cast<int>(blocks.size()), blocks.data(), &attack, &midfield, &defence, nullptr,
                          &average);
    // The cast drops the fraction before the cap applies: 84.9 becomes 84 and 100.0 becomes 99.
    const int overall = std::min(99, static_cast<int>(average));
    // Each pair is a child index and its value. The indices come from PAFCSelCommonInfo because
    // the bars belong to the inner info pane, not to this panel.
    const int bars[4][2] = {{PAFCSelCommonInfo::kAttack, attack},
                            {PAFCSelCommonInfo::kMidfield, midfield},
                            {PAFCSelCommonInfo::kDefence, defence},
                            {PAFCSelCommonInfo::kOverall, overall}};
    for (auto const& b : bars)
        if (auto* bar = dynamic_cast<CPrgCtrl*>(info->GetChildByIndex(b[0])))
            bar->SetPos(b[1], kAfgBarMs, 0);
    SetPaneText(info->GetChildByIndex(PAFCSelCommonInfo::kName), ToU16String(team->name));
    // The total may be a number-font control or a plain text item, depending on the layout. The
    // cast tells which, and the other branch writes the same total as text.
    if (auto* total = dynamic_cast<CNumFontCtrl*>(info->GetChildByIndex(PAFCSelCommonInfo::kTotal)))
        total->SetNumber(GetTeamStatTotal(teamId, false), 0, 2);
    else
        SetPaneText(info->GetChildByIndex(PAFCSelCommonInfo::kTotal), LobbyFormat(u"%d", GetTeamStatTotal(teamId, false)));
    if (CPane* crest = info->GetChildByIndex(PAFCSelCommonInfo::kCrest))
        crest->SetBkImageFade(ToU16String(GetTeamCrestImagePath(teamId, 0, data)), 0, 0);
    SetPaneText(info->GetChildByIndex(PAFCSelCommonInfo::kPlayerName), name);
    // A layout may leave the crest-and-face item out.
    if (auto* face = dynamic_cast<PCrestPlayer*>(info->GetChildByIndex(PAFCSelCommonInfo::kCrestPlayer)))
        face->SetPlayer(teamId, static_cast<std::int32_t>(player.playerId), false);
}

int PAFCSelGroupNotice::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(1), LobbyText(kAfgNotice1));
    SetPaneText(GetChildByIndex(2), LobbyText(kAfgNotice2));
    SetPaneText(GetChildByIndex(3), LobbyText(kAfgNotice3));
    return CInrCtrl::OnInitialUpdate();
}

// ---- the group lists

bool SameRecord(SGroupTeamData const& a, SGroupTeamData const& b) { return a.teamId == b.teamId; }

// Columns 1 to 3 are the indices of the sort buttons that PAFCSelGroupTeam passes to SortByColumn.
// Another column gives each record the same key, so it says nothing about their order.
SSortKey GetSortKey(SGroupTeamData const& r, int column)
{
    switch (column) {
    case 1: return SSortKey(static_cast<std::int32_t>(r.nationIndex));
    case 2: return SSortKey(ZXStringW(r.name.c_str()));
    case 3: return SSortKey(r.strengthTotal);
    default: return SSortKey(ZXStringW());
    }
}

bool SameRecord(SGroupPlayerData const& a, SGroupPlayerData const& b) { return a.playerId == b.playerId; }

SSortKey GetSortKey(SGroupPlayerData const& r, int column)
{
    switch (column) {
    case 1: return SSortKey(static_cast<std::int32_t>(r.teamPosition));
    // Sorts by surname and not by r.name, because the name shown in the row comes from
    // GetPlayerNameWithIcon and may hold more than the bare name.
    case 2: return SSortKey(GetPlayerSurname(static_cast<int>(r.playerId)));
    case 3: return SSortKey(r.strengthSum);
    default: return SSortKey(ZXStringW());
    }
}

// Applies the same conditions as CollectAfcClubPlayers but keeps plain squad order, without moving
// the captain. The two results therefore hold the same players at different positions, and must be
// matched by id, not by index.
std::vector<SGroupPlayerData> CollectAfcPlayerRows(std::int32_t teamId)
{
    std::vector<SGroupPlayerData> out;
    COBPermanentData const* data = COBPermanentData::Published();
    OBTeam const* team = data ? data->FindTeam(teamId) : nullptr;
    if (!team)
        return out;
    for (std::int32_t id : team->squad) {
        OBPlayerVarAttrAndPosition const* block = data->FindTeamPlayer(id, teamId);
        // A player without a block is left out and the rest still listed, as
        // the 3D ring does (stopping here made the two disagree).
        if (!data->FindPlayer(id) || !block)
            continue;
        SGroupPlayerData r;
        r.playerId = static_cast<std::uint32_t>(id);
        r.teamId = static_cast<std::uint32_t>(teamId);
        r.mainPosition = block->block.preferredPosition;
        // The position held in this club, kept apart from the preferred one: the row's text and
        // the sort use this value, while its line button and image follow mainPosition.
        r.teamPosition = static_cast<std::uint16_t>(block->position);
        r.strengthSum = static_cast<std::int16_t>(SumPlayerStats(block->block, false));
        r.name = ToU16String(GetPlayerNameWithIcon(id, data));
        out.push_back(r);
    }
    return out;
}

int PAFCSelGroupTeamListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The integer is first turned back into the base pointer and then cast dynamically, so a
    // record of another list type gives null instead of being misread.
    auto* r = dynamic_cast<SGroupTeamData*>(reinterpret_cast<CTRLDATA*>(param));
    // A non-null id means the data is meant for a pane further down, and team 0 marks an empty
    // record. Both go to the base class without touching this row.
    if (id || !r || r->teamId == 0)
        return CInrCtrl::OnChildItemData(id, param);
    if (auto* nation = dynamic_cast<CImgCtrl*>(GetChildByIndex(kNation)))
        nation->SetState(r->nationIndex);
    SetPaneText(GetChildByIndex(kName), r->name);
    SetPaneText(GetChildByIndex(kTotal), AfcStrengthText(r->strengthTotal));
    return CInrCtrl::OnChildItemData(id, param);
}

PAFCSelGroupTeamList::PAFCSelGroupTeamList()
{
    RegisterChildCreator(&NewPane<PAFCSelGroupTeamListItem>, SStaticID {SStaticID::kAny});
}

PAFCSelGroupTeam::PAFCSelGroupTeam()
{
    RegisterChildCreator(&NewPane<PAFCSelGroupTeamList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<CComboCtrl>, SStaticID {kCombo});
}

int PAFCSelGroupTeam::OnInitialUpdate()
{
    if (auto* c = GetChild<CComboCtrl>(kCombo)) {
        // Emptied first, so that a second initial update does not list the groups twice.
        c->ResetContent();
        for (int g = 0; g < static_cast<int>(std::size(kAfgGroupNames)); ++g) {
            const std::u16string name = LobbyText(kAfgGroupNames[g]);
            // The data value g is the group number, which OnChildSelChanged reads back through
            // AfcComboData.
            c->AddItem(name, g, 0, 0, name);
        }
        c->SelectByData(0, 1);
    }
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

// Fills the list from round 0 of the schedule. Everything needed is looked up before the old rows
// are removed, which is how a missing round or group leaves the list as it was.
bool PAFCSelGroupTeam::FillGroup(int group)
{
    COBPermanentData const* data = COBPermanentData::Published();
    auto* list = GetChild<PAFCSelGroupTeamList>(kList);
    OBAfcs const* first = data ? data->FindAFCScheduleByRound(0) : nullptr;
    ZArray<OBAfc> const* entries = first ? first->Lookup(group) : nullptr;
    if (!list || !entries)
        return false;
    list->Items().RemoveAll();
    for (OBAfc const& e : *entries) {
        OBTeam const* team = data->FindTeam(e.teamId);
        // A scheduled club that the team table lacks is skipped, so the list can be shorter than
        // the group's schedule.
        if (!team)
            continue;
        ZRef<SGroupTeamData> r(new SGroupTeamData());
        r->teamId = static_cast<std::uint32_t>(e.teamId);
        r->nationId = static_cast<std::uint32_t>(e.nationId);
        r->nationIndex = static_cast<std::uint16_t>(e.nationIndex);
        r->name = ToU16String(team->name);
        r->strengthTotal = GetTeamStatTotal(e.teamId, false);
        list->Items().Add(r);
    }
    // Goes back to the first page, because the previous group may have been left on a page the new
    // one does not have.
    list->SetPage(0);
    UpdateAll();
    LogInfo("[PAFCSelGroupTeam] group %d: %d clubs", group, list->ItemCount());
    return true;
}

// Takes the combo box alone. A club picked in the list returns 0 here and is dealt with by
// CAFCSelGroupPane::OnChildSelChanged, which expects the path {kTeams, kList}.
int PAFCSelGroupTeam::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 1 || CPaneID::GetIndex(id, 0) != kCombo)
        return 0;
    // The entry index is the low byte of param: 0x0103 would select entry 3. An index outside the
    // entries gives -1 and leaves the list alone.
    const int group = AfcComboData(GetChild<CComboCtrl>(kCombo), static_cast<int>(param & 0xFF));
    if (group >= 0)
        FillGroup(group);
    return 1;
}

int PAFCSelGroupTeam::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (id && CPaneID::Length(id) == 1) {
        const int b = CPaneID::GetIndex(id, 0);
        // Buttons 1 to 3 carry the same numbers as the columns in GetSortKey, so b is passed on
        // unchanged.
        if (b >= 1 && b <= 3) {
            if (auto* list = GetChild<PAFCSelGroupTeamList>(kList))
                list->SortByColumn(b);
            return 1;
        }
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PAFCSelGroupPlayerListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* r = dynamic_cast<SGroupPlayerData*>(reinterpret_cast<CTRLDATA*>(param));
    if (id || !r || r->playerId == 0)
        return CInrCtrl::OnChildItemData(id, param);
    const int line = GetPositidaZuri(r->mainPosition);
    // Shows the one of the four line buttons that matches the preferred position and hides the
    // other three. Since the buttons start at child 0, line is both the choice and the child
    // index.
    for (int i = 0; i < 4; ++i)
        AfgShow(GetChildByIndex(kLineButtons + i), i == line, 1);
    if (auto* image = dynamic_cast<CImgCtrl*>(GetChildByIndex(kLineImage)))
        image->SetState(line + 1);
    SetPaneText(GetChildByIndex(kPosition), ToU16String(GetPositionName(r->teamPosition & 0xFF, false)));
    SetPaneText(GetChildByIndex(kName), r->name);
    SetPaneText(GetChildByIndex(kTotal), LobbyFormat(u"%d", r->strengthSum));
    // Puts the row back to its unchecked look, so colours set for an earlier record do not carry
    // over to this one.
    ShowChecked(false);
    return CInrCtrl::OnChildItemData(id, param);
}

void PAFCSelGroupPlayerListItem::ShowChecked(bool checked)
{
    AfgShow(GetChildByIndex(kLineImage), !checked);
    for (int t : {kPosition, kName, kTotal})
        if (auto* text = dynamic_cast<CTxtCtrl*>(GetChildByIndex(t)))
            text->SetFontColor(checked ? kAfgCheckedColour : kAfgRowColour);
}

int PAFCSelGroupPlayerListItem::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    // Indices below 4 are the line buttons. The colours follow the button's actual check state, so
    // the same path handles both checking and unchecking.
    if (id && CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) < 4)
        if (auto* b = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(CPaneID::GetIndex(id, 0))))
            ShowChecked(b->GetCheck() != 0);
    // Passed on after recolouring, because the screen also needs the change: its own handler uses
    // it to show the player.
    return CInrCtrl::OnChildCheckChanged(id, param);
}

PAFCSelGroupPlayerList::PAFCSelGroupPlayerList()
{
    RegisterChildCreator(&NewPane<PAFCSelGroupPlayerListItem>, SStaticID {SStaticID::kAny});
}

PAFCSelGroupPlayer::PAFCSelGroupPlayer()
{
    RegisterChildCreator(&NewPane<PAFCSelGroupPlayerList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

void PAFCSelGroupPlayer::UpdatePager()
{
    if (auto* list = GetChild<PAFCSelGroupPlayerList>(kList))
        AfcUpdatePager(GetChildByIndex(kPager), *list);
}

int PAFCSelGroupPlayer::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    auto* list = GetChild<PAFCSelGroupPlayerList>(kList);
    if (list && id && CPaneID::Length(id) == 1) {
        const int b = CPaneID::GetIndex(id, 0);
        if (b >= 1 && b <= 3) {
            // Unlike the club list, this one has a pager, which has to be refreshed after sorting
            // as well as after paging.
            list->SortByColumn(b);
            UpdatePager();
            return 1;
        }
    }
    if (list && AfcPageByButton(id, kPager, GetChildByIndex(kPager), *list))
        return 1;
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ---- the player ring

void CAFCSelScreen::ResetRing()
{
    m_players.clear();
    m_current = -1;
    m_teamId = 0;
    if (auto* common = GetChild<PAFCSelCommon>(kCommon))
        common->ShowAll(false);
}

// Replaces the ring but leaves m_teamId to the caller. A known club without usable players still
// returns true, with m_current at -1 so that nothing is drawn.
bool CAFCSelScreen::TakeClub(std::int32_t teamId)
{
    COBPermanentData const* data = COBPermanentData::Published();
    if (!data || !data->FindTeam(teamId))
        return false;
    m_players = CollectAfcClubPlayers(teamId);
    m_current = m_players.empty() ? -1 : 0;
    return true;
}

// Handles the path {kCommon, kPrev or kNext}. The step is consumed even with an empty ring, where
// the index stays at -1. Drawing is left to ShowRing, which OnUpdate calls.
bool CAFCSelScreen::StepByButton(CPaneID* id)
{
    if (!id || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != kCommon)
        return false;
    const int b = CPaneID::GetIndex(id, 1);
    if (b != PAFCSelCommon::kPrev && b != PAFCSelCommon::kNext)
        return false;
    m_current = AfcStepPlayer(m_current, static_cast<int>(m_players.size()), b == PAFCSelCommon::kNext);
    UpdateAll();
    LogInfo("[CAFCSelScreen] ring stepped to player %d of %d", m_current, static_cast<int>(m_players.size()));
    return true;
}

void CAFCSelScreen::ShowRing()
{
    // The index is checked against the ring on each draw, because m_current is -1 for an empty
    // ring or a player that was not found.
    if (m_teamId != 0 && m_current >= 0 && m_current < static_cast<int>(m_players.size()))
        if (auto* common = GetChild<PAFCSelCommon>(kCommon))
            common->ShowTeamAndPlayer(m_teamId, m_players[static_cast<std::size_t>(m_current)]);
}

// ---- the group selection screen

CAFCSelGroupPane::CAFCSelGroupPane(bool fromLobby)
    : CAFCSelScreen(kAfcSelGroupLayout, SCREEN_MESSENGER_VISIBLE | SCREEN_SHOWS_MAIN_BAR, 3, 1), m_fromLobby(fromLobby)
{
    RegisterChildCreator(&NewPane<PAFCSelGroupTeam>, SStaticID {kTeams});
    RegisterChildCreator(&NewPane<PAFCSelGroupPlayer>, SStaticID {kPlayers});
    // The base class finds this panel by the same index and type, so ResetRing and ShowRing depend
    // on this registration.
    RegisterChildCreator(&NewPane<PAFCSelCommon>, SStaticID {kCommon});
    RegisterChildCreator(&NewPane<PAFCSelGroupNotice>, SStaticID {kNotice});
}

// Clears the selection, the ring and the player rows but leaves the clubs in their list. It runs
// both on entry and on release, so a choice does not survive leaving the screen.
void CAFCSelGroupPane::Reset()
{
    ResetRing();
    m_groupIndex = 0;
    if (CPane* teams = GetChildByIndex(kTeams))
        if (auto* list = teams->GetChild<PAFCSelGroupTeamList>(PAFCSelGroupTeam::kList))
            list->SetSelection(nullptr, 0, 0);
    if (auto* players = GetChild<PAFCSelGroupPlayer>(kPlayers))
        if (auto* list = players->GetChild<PAFCSelGroupPlayerList>(PAFCSelGroupPlayer::kList)) {
            list->Items().RemoveAll();
            list->SetPage(0);
            // The pager is not redrawn by the list itself here, so it has to be updated once the
            // rows are gone and the page is back at 0.
            players->UpdatePager();
        }
    UpdateAll();
}

int CAFCSelGroupPane::OnInitialUpdate()
{
    Reset();
    LogInfo("[CAFCSelGroupPane] entered");
    return CPartedPane::OnInitialUpdate();
}

int CAFCSelGroupPane::ReleaseResources()
{
    Reset();
    return CPartedPane::ReleaseResources();
}

int CAFCSelGroupPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    (void)param;
    // Accepts only the club list. Changes of the group combo box also come from kTeams, but they
    // must not load a club.
    if (!id || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 0) != kTeams ||
        CPaneID::GetIndex(id, 1) != PAFCSelGroupTeam::kList)
        return 0;
    CPane* teams = GetChildByIndex(kTeams);
    auto* list = teams ? teams->GetChild<PAFCSelGroupTeamList>(PAFCSelGroupTeam::kList) : nullptr;
    if (!list)
        return 0;
    // The group is read from the combo box at the moment a club is picked. Browsing to another
    // group afterwards therefore does not change the group stored with the chosen club.
    m_groupIndex = AfcComboData(teams->GetChild<CComboCtrl>(PAFCSelGroupTeam::kCombo),
                                teams->GetChild<CComboCtrl>(PAFCSelGroupTeam::kCombo)
                                    ? teams->GetChild<CComboCtrl>(PAFCSelGroupTeam::kCombo)->GetCurSel()
                                    : -1);
    m_teamId = static_cast<std::int32_t>(list->Current().teamId);
    if (!TakeClub(m_teamId))
        return 0;
    if (auto* players = GetChild<PAFCSelGroupPlayer>(kPlayers))
        if (auto* plist = players->GetChild<PAFCSelGroupPlayerList>(PAFCSelGroupPlayer::kList)) {
            plist->Items().RemoveAll();
            // Each row is copied into its own record, since the collected vector is gone once the
            // loop ends.
            for (SGroupPlayerData const& r : CollectAfcPlayerRows(m_teamId))
                plist->Items().Add(ZRef<SGroupPlayerData>(new SGroupPlayerData(r)));
            plist->SetPage(0);
            players->UpdatePager();
        }
    UpdateAll();
    LogInfo("[CAFCSelGroupPane] club %d of group %d: %d players", m_teamId, m_groupIndex,
            static_cast<int>(m_players.size()));
    return 1;
}

int CAFCSelGroupPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The ring buttons are tried first, and a click that is not theirs goes to the base class.
    return StepByButton(id) ? 1 : CPartedPane::OnChildBtnClicked(id, param);
}

int CAFCSelGroupPane::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    // The path is {kPlayers, kList, row, ...}, so at least three elements are needed before the
    // row index can be read.
    if (!id || CPaneID::Length(id) < 3 || CPaneID::GetIndex(id, 0) != kPlayers ||
        CPaneID::GetIndex(id, 1) != PAFCSelGroupPlayer::kList)
        return CPartedPane::OnChildCheckChanged(id, param);
    CPane* players = GetChildByIndex(kPlayers);
    CPane* list = players ? players->GetChildByIndex(PAFCSelGroupPlayer::kList) : nullptr;
    CPane* row = list ? list->GetChildByIndex(CPaneID::GetIndex(id, 2)) : nullptr;
    SGroupPlayerData const* r = row ? GetItemData<SGroupPlayerData>(row) : nullptr;
    if (r && r->playerId != 0) {
        // Searches the ring by player id, because the captain's place and the list's sorting make
        // row and ring positions differ. If nobody matches, the index stays at -1 and ShowRing
        // draws nothing.
        m_current = -1;
        for (std::size_t i = 0; i < m_players.size(); ++i)
            if (m_players[i].playerId == r->playerId)
                m_current = static_cast<int>(i);
        UpdateAll();
        LogInfo("[CAFCSelGroupPane] player %u shown", r->playerId);
    }
    return 1;
}

void CAFCSelGroupPane::OnUpdate()
{
    ShowRing();
    CPartedPane::OnUpdate();
}

int CAFCSelGroupPane::OnAppEvent2049(std::uint32_t)
{
    // SwitchToAFCGroupSelect creates the screen with this flag set, so that instance goes back to
    // league play. An instance built with false slides to another main screen instead.
    if (m_fromLobby)
        SwitchToMainScreen(EMainScreen::LeaguePlay);
    else
        ChangeMainScreen(this, SlideInMainScreen);
    return 1;
}

int CAFCSelGroupPane::OnAppEvent2050(std::uint32_t)
{
    // Without a club the context is left untouched and the screen stays open, with only the
    // message shown.
    if (m_teamId == 0) {
        LobbyHost().ShowMessage(LobbyText(kAfgNoClub), 3);
        return 1;
    }
    CAFCGameContext& c = CAFCGameContext::GetInstance();
    COBPermanentData const* data = COBPermanentData::Published();
    const std::int32_t league = data ? data->FindLeagueOfTeam(m_teamId) : 0;
    // A negative result means no league and is stored as 0, since the field is unsigned and -1
    // would turn into 4294967295.
    c.leagueId = static_cast<std::uint32_t>(league < 0 ? 0 : league);
    c.teamId = static_cast<std::uint32_t>(m_teamId);
    c.groupIndex = static_cast<std::uint16_t>(m_groupIndex);
    LogInfo("[CAFCSelGroupPane] club %d (league %u) of group %d chosen", m_teamId, c.leagueId, m_groupIndex);
    // Comes last so that the league, club and group are already in the context when the training
    // screen is created. The training opponents are not changed here.
    SwitchToAFCTrainingSelect();
    return 1;
}

// ---- switches

CPane* SwitchToAFCGroupSelect()
{
    // The class test lets the switch recognise this screen, and the lambda builds a new one. If
    // Create fails, it returns null instead of a half-made pane.
    return SwitchMainScreen(&IsPaneOfClass<CAFCSelGroupPane>, []() -> CPane* {
        ZRef<CAFCSelGroupPane> p = new CAFCSelGroupPane(true);
        return p->Create(0) ? p.get() : nullptr;
    });
}

CPane* SwitchToAFCTrainingSelect()
{
    return SwitchMainScreen(
        &IsPaneOfClass<CAFCSelTrainPane>,
        []() -> CPane* {
            ZRef<CAFCSelTrainPane> p = new CAFCSelTrainPane();
            return p->Create(0) ? p.get() : nullptr;
        },
        SlideInMainScreen, true);
}

// The names are the keys by which input scripts find the two screens, so renaming one breaks the
// scripts that use it.
void RegisterAfcSelectScreens()
{
    AfgFinder<CAFCSelGroupPane>("afcselgroup");
    AfgFinder<CAFCSelTrainPane>("afcseltrain");
}
