// The squad player list's rows, refresh and messages, and its frame.
#include "client/screens/squad/playerlist.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/worldcup.h"
#include "client/data/managers/leagueplayerrecord.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/squad/quickstart.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/ui/common/crestplayer.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/screens/squad/playerinfo.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::u16string RowText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

void RowSetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

// Game type 2, or world-cup play (game type 3 with the first kind byte 0):
// the squad is not the league's.
bool PlayerListOffLeague()
{
    CGameContext const* g = CGameContext::GetInstance();
    return g->gameType == 2 || (g->gameType == 3 && g->roomFlagA == 0);
}

// The location code of the current main screen ('L' the league play, '+'
// the match result screen, ...), 0 without one.
int MainScreenLocation()
{
    CPane* main = GetMainScreen(nullptr, true);
    return main ? GetLocationCode(main) : 0;
}
constexpr int kLeaguePlayLocation = 'L', kResultLocation = '+', kMultiPlayLocation = 'M', kTradeLocation = 'R';
constexpr int kResultGameTypeNoSwitch = 6;

SquadEntryLookup& SquadLookup()
{
    static SquadEntryLookup lookup;
    return lookup;
}

OBMMPlayer const* FindSquadEntry(std::uint32_t playerId)
{
    if (SquadLookup())
        return SquadLookup()(playerId);
    // The squad of the game type played: the AFC season's, the world cup's
    // own, else the league's.
    CGameContext const* g = CGameContext::GetInstance();
    if (g->gameType == 3 && g->roomFlagA == 0)
        return CWorldCupTeamData::GetInstance()->m_pveSquad.FindIf(
            [&](OBMMPlayer const& p) { return p.playerId == playerId; });
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league)
        return nullptr;
    return g->gameType == 2 ? league->FindAFCPlayer(playerId) : league->FindPlayer(playerId);
}

SCoopSquadSource& CoopSource()
{
    static SCoopSquadSource source;
    return source;
}

std::vector<OBMMPlayer const*> CoopSquad()
{
    if (CoopSource().squad)
        return CoopSource().squad();
    std::vector<OBMMPlayer const*> out;
    if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
        for (OBMMPlayer const& p : league->m_squad)
            out.push_back(&p);
    return out;
}

int CoopKey(std::uint32_t playerId)
{
    if (CoopSource().key)
        return CoopSource().key(playerId);
    OBPlayerLeagueRecord record;
    if (!CMyInfo::GetInstance()->GetPlayerLeagueRecord(playerId, record))
        return 0;
    std::int16_t v[2];
    std::memcpy(v, record.bytes, sizeof v);
    return v[0] + v[1];
}

} // namespace

void SetSquadEntryLookup(SquadEntryLookup lookup) { SquadLookup() = std::move(lookup); }
void SetCoopSquadSource(SCoopSquadSource source) { CoopSource() = std::move(source); }

namespace {

std::function<void()>& FormationOpener()
{
    static std::function<void()> open;
    return open;
}

} // namespace

void SetPlayerRowFormationOpener(std::function<void()> open) { FormationOpener() = std::move(open); }

int PPlayerListItem::OnInitialUpdate()
{
    m_doubleClicked = false;
    return CInrCtrl::OnInitialUpdate();
}

int PPlayerListItem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    (void)param;
    if (!CPaneID::MatchesStaticID(id, SStaticID {1}))
        return 0;
    if (m_player != 0 && !m_doubleClicked) {
        m_doubleClicked = true;
        const bool resultOfType6 = CGameContext::GetInstance()->gameType == kResultGameTypeNoSwitch &&
                                   MainScreenLocation() == kResultLocation;
        if (!PlayerListOffLeague() && !resultOfType6 && FormationOpener())
            FormationOpener()();
    }
    return 1;
}

std::u16string PPlayerListItem::GetTooltipText()
{
    if (MainScreenLocation() == kLeaguePlayLocation)
        return Localized(u"더블클릭하면 팀관리창으로 이동합니다.");
    return CInrCtrl::GetTooltipText();
}

bool& SquadNewsFlag()
{
    static bool news = false;
    return news;
}

SSortKey GetSortKey(SPlayerRow const& row, int column)
{
    const SListValue v = row.player.GetSortKey(column);
    return v.isText ? SSortKey(v.text) : SSortKey(v.number);
}

PPlayerListItem::PPlayerListItem()
{
    for (int i : {int(kRowBadge), int(kRowBuffMark), 3, int(kRowPointsMark), int(kRowTopBadge)})
        RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {i});
    RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kRowButton});
    for (int t : {int(kRowPosition), int(kRowPlayerName), 6})
        RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {t});
    RegisterChildCreator([]() -> CPane* { return new CPrgCtrl(); }, SStaticID {kRowBonusExperience});
    RegisterChildCreator([]() -> CPane* { return new CPrgCtrl(); }, SStaticID {kRowExperience});
}

void PPlayerListItem::ShowKindBackground(std::uint32_t playerId)
{
    auto* button = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kRowButton));
    if (!button)
        return;
    // The layout's own look of state 0 is what an ordinary player keeps.
    if (!m_buttonLookKept) {
        m_buttonLookKept = true;
        if (BTNSTATEDATA const* d = button->TStateMachine<BTN_STATE>::GetStateData<BTNSTATEDATA>(BTN_STATE_NORMAL)) {
            m_buttonImage = d->path;
            m_buttonColour = d->color;
        }
    }
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* record = data ? data->FindPlayer(static_cast<std::int32_t>(playerId)) : nullptr;
    const int kind = record ? record->playerClass : 0;
    const std::u16string image = kind == 3 ? std::u16string(kRowLegendaryImage)
                                 : kind == 4 ? std::u16string(kRowWorldElevenImage)
                                             : m_buttonImage;
    const std::uint32_t colour = kind == 3 || kind == 4 ? 0xFF000000u : m_buttonColour;
    button->TStateMachine<BTN_STATE>::SetStateData(BTN_STATE_NORMAL, new BTNSTATEDATA(image, colour));
    button->UpdateState();
}

void PPlayerListItem::ShowBadges(std::uint32_t playerId, int sum)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* record = data ? data->FindPlayer(static_cast<std::int32_t>(playerId)) : nullptr;
    const bool legendary = record && record->playerClass == 3;
    if (CPane* top = GetChildByIndex(kRowTopBadge))
        top->Show(sum >= kRowTopBadgeSum ? 1 : 0, 0);
    if (auto* badge = dynamic_cast<CImgCtrl*>(GetChildByIndex(kRowBadge))) {
        badge->Show(!legendary && sum >= kRowBadgeSum ? 1 : 0, 0);
        badge->TStateTrigger<int>::SetState(sum >= kRowTopBadgeSum ? 1 : 0);
    }
}

void PPlayerListItem::ShowExperience(std::uint32_t playerId)
{
    // The bars are the league play, multiplayer, trade and match result
    // screens'; elsewhere the row shows no experience.
    const int location = MainScreenLocation();
    if (location != kResultLocation && location != kLeaguePlayLocation && location != kMultiPlayLocation &&
        location != kTradeLocation)
        return;
    OBMMPlayer const* entry = FindSquadEntry(playerId);
    const int experience = entry ? static_cast<int>(entry->experience) : 0;
    const int perLevel = entry ? MaxExperienceOfStats(entry->baseStats) : 1;
    if (location == kResultLocation) {
        ShowMatchExperience(playerId, experience, experience != 0 ? perLevel : 1);
    } else if (auto* bar = dynamic_cast<CPrgCtrl*>(GetChildByIndex(kRowExperience))) {
        bar->SetRange(100);
        bar->SetPos(experience * 100 / perLevel, kRowExperienceMs, 0);
    }
    SetTooltipText(RowText(FormatLocalized(u"현재 경험치 : %d", experience)));
    // The mark of points worth spending: three or more, and room to raise.
    if (CPane* mark = GetChildByIndex(kRowPointsMark))
        mark->Show(entry && entry->baseStats.bonusPoints >= 3 &&
                           !AreAllStatsAtCap(static_cast<std::int32_t>(playerId), entry->baseStats.attr)
                       ? 1
                       : 0,
                   0);
}

void PPlayerListItem::ShowMatchExperience(std::uint32_t playerId, int experience, int perLevel)
{
    // perLevel is 1 without experience (or a squad record), so nothing
    // here divides by zero.
    CMyInfo::SPlayerMatchResult const* result = CMyInfo::GetInstance()->FindMatchResult(playerId);
    int gained = result ? result->gained : 0;
    const int bonus = result ? result->bonus : 0;
    const int all = experience * 100 / perLevel;
    int own = 0, second = 0;
    if (!result || result->levelUp == 0) {
        gained = std::min(gained, experience);
        const int bonusPart = bonus * 100 / perLevel;
        own = all - bonusPart;
        second = gained * 100 / perLevel - bonusPart;
    } else {
        const int bonusPart = experience >= bonus ? bonus * 100 / perLevel : all;
        own = second = all - bonusPart;
    }
    if (auto* bar = dynamic_cast<CPrgCtrl*>(GetChildByIndex(kRowExperience))) {
        bar->SetRange(100);
        bar->SetPos(own, kRowExperienceMs, 0);
        bar->SetHighlight(second);
    }
    if (auto* bar = dynamic_cast<CPrgCtrl*>(GetChildByIndex(kRowBonusExperience))) {
        bar->SetRange(100);
        bar->SetPos(all, kRowExperienceMs, 0);
        if (bonus >= 1)
            bar->SetTooltipText(Localized(GetNationCode() == 3 ? u"Premium Service 혜택" : u"pc방 혜택"));
    }
}

int PPlayerListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* row = dynamic_cast<SPlayerRow*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    INSTANTPLAYER const& p = row->player;
    m_player = p.PlayerId;
    Show(p.PlayerId != 0 ? 1 : 0, 0);
    if (p.PlayerId != 0) {
        if (auto* line = dynamic_cast<CImgCtrl*>(GetChildByIndex(3)))
            line->TStateTrigger<int>::SetState(GetPositidaZuri(p.BaseStats.preferredPosition) + 1);
        if (CPane* position = GetChildByIndex(kRowPosition)) {
            if (GetNationCode() == 1)
                if (auto* f = dynamic_cast<CFontCtrl*>(position))
                    f->SetFontSize(kRowPositionFontNation1, 1);
            RowSetText(position, RowText(GetPositionName(p.PositionCodes[0], false)));
            position->SetTooltipText(GetLongPositionName(p.PositionCodes[0]));
        }
        ShowKindBackground(p.PlayerId);
        RowSetText(GetChildByIndex(kRowPlayerName), RowText(GetPlayerNameWithIcon(static_cast<int>(p.PlayerId))));
        const int sum = SumPlayerStats(p.BaseStats, false);
        RowSetText(GetChildByIndex(6), RowText(FormatLocalized(u"%d", sum)));
        ShowBadges(p.PlayerId, sum);
        const auto id32 = static_cast<std::int32_t>(p.PlayerId);
        FillRowPlayerBuff(id32, *this, GetChildByIndex(kRowBuffMark), GetChildByIndex(kRowPlayerName), nullptr);
        if (!PlayerListOffLeague())
            ShowExperience(p.PlayerId);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PPlayerList::PPlayerList()
{
    for (int r = 0; r < kPlayerListRows; ++r)
        RegisterChildCreator([]() -> CPane* { return new PPlayerListItem(); }, SStaticID {r});
}

int PPlayerList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredRowBuffTooltip(this, id, kRowPlayerName);
    return TSelCtrl<SPlayerRow>::OnChildMouseEnter(id, param);
}

int PPlayerList::OnInitialUpdate()
{
    const int r = TSelCtrl<SPlayerRow>::OnInitialUpdate();
    Refresh();
    return r;
}

void PPlayerList::Refresh()
{
    CGameContext* g = CGameContext::GetInstance();
    m_items.RemoveAll();
    // The own squad, whatever team the match played: a room's popular
    // team is a side of its own, and the instance may not be made yet on
    // a road that reached no squad screen.
    INSTANTTEAM* team = OwnTeamInstance();
    if (team)
        team->ArrangeSquad(true, 0);
    if (g->IsCoopMatch()) {
        // Co-op play lists the league squad itself, built afresh.
        std::vector<std::pair<int, ZRef<SPlayerRow>>> rows;
        for (OBMMPlayer const* m : CoopSquad()) {
            if (!m || m->positions[0] == ePOS_TRA)
                continue;
            ZRef<SPlayerRow> row = new SPlayerRow();
            row->player.Fill(*m, false, nullptr, 0, false, 0);
            rows.emplace_back(CoopKey(m->playerId), row);
        }
        std::stable_sort(rows.begin(), rows.end(), [](auto const& a, auto const& b) { return a.first > b.first; });
        for (auto const& r : rows) m_items.Add(r.second);
    } else if (team) {
        std::vector<ZRef<SPlayerRow>> rows;
        for (std::int32_t id : team->Order) {
            INSTANTPLAYER const* p = team->GetPlayer(static_cast<std::uint32_t>(id));
            if (!p)
                continue;
            // The entry of the squad of the game type played gives the
            // experience; players without one or in training are not listed.
            OBMMPlayer const* entry = FindSquadEntry(p->PlayerId);
            if (!entry || entry->positions[0] == ePOS_TRA)
                continue;
            ZRef<SPlayerRow> row = new SPlayerRow();
            row->player = *p;
            row->player.Experience = entry->experience;
            rows.push_back(row);
        }
        // The last sort is the primary order, the first breaks its ties.
        std::stable_sort(rows.begin(), rows.end(), [](ZRef<SPlayerRow> const& a, ZRef<SPlayerRow> const& b) {
            return a->player.Experience > b->player.Experience;
        });
        std::stable_sort(rows.begin(), rows.end(), [](ZRef<SPlayerRow> const& a, ZRef<SPlayerRow> const& b) {
            return a->player.EffectiveStats.bonusPoints > b->player.EffectiveStats.bonusPoints;
        });
        for (ZRef<SPlayerRow> const& r : rows) m_items.Add(r);
    }
    LogInfo("[PPlayerList] %d of %d players listed", m_items.GetCount(), team ? team->Order.GetCount() : 0);
    RefreshItems(1);
    UpdateAll();
    if (!PlayerListOffLeague()) {
        if (!SquadNewsFlag()) {
            CSendPacket p(kSquadRequestMessage);
            SendPacket(p, 0, 0);
            m_lastRequest = kSquadRequestMessage;
        }
        SquadNewsFlag() = false;
    }
}

int PPlayerList::OnPacket(int type, CInPacket& packet)
{
    if (type == kPlayerChangedMessage || type == kPlayerChangedMessage2) {
        SquadNewsFlag() = true;
        if (!PlayerListOffLeague()) {
            if (!CGameContext::GetInstance()->IsCoopMatch())
                RebuildLocalUserFromOwnTeam();
            Refresh();
        }
    } else if (type == kSquadRefreshMessage) {
        Refresh();
    }
    TSelCtrl<SPlayerRow>::OnPacket(type, packet);
    // Every pane of the screen hears these messages too.
    return 0;
}

PPlayer::PPlayer()
{
    for (int image : {0, 1})
        RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {image});
    for (int sort : {3, 4, 5})
        RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {sort});
    RegisterChildCreator([]() -> CPane* { return new PPlayerList(); }, SStaticID {kPanelList});
    RegisterChildCreator([]() -> CPane* { return new PPrevNext(); }, SStaticID {kPanelPager});
}

PPlayerLeague::PPlayerLeague()
{
    for (int l : {kLeagueFirstList, kLeagueSecondList})
        RegisterChildCreator([]() -> CPane* { return new PPlayerList(); }, SStaticID {l});
    RegisterChildCreator([]() -> CPane* { return new PPrevNext(); }, SStaticID {kLeaguePager});
    RegisterChildCreator([]() -> CPane* { return new PCrestPlayer(); }, SStaticID {kLeagueCrest});
}

std::int32_t CurrentCrestTeam()
{
    std::int32_t team = static_cast<std::int32_t>(CMyInfo::GetInstance()->GetCurrentTeamNumber());
    if (!PlayerListOffLeague())
        if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext(); league && league->GetTeamId() != 0)
            team = league->GetTeamId();
    return team;
}

void PPlayerLeague::ShowInCrest(std::uint32_t playerId)
{
    auto* crest = GetChild<PCrestPlayer>(kLeagueCrest);
    if (!crest || crest->PlayerId() == static_cast<std::int32_t>(playerId))
        return;
    const std::int32_t team = CurrentCrestTeam();
    crest->SetPlayer(team, static_cast<std::int32_t>(playerId), true);
    LogInfo("[PPlayerLeague] crest face: team %d, player %u", team, playerId);
}

int PPlayerLeague::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    // Pointing at a row of list 8 (or its button) shows its player.
    const int depth = CPaneID::Length(id);
    if (depth >= 2 && CPaneID::GetIndex(id, 0) == kLeagueFirstList && (depth < 3 || CPaneID::GetIndex(id, 2) == 1))
        if (PPlayerList* list = GetChild<PPlayerList>(kLeagueFirstList)) {
            const int item = list->GetFirstIndex() + CPaneID::GetIndex(id, 1);
            if (item >= 0 && item < list->ItemCount())
                ShowInCrest(list->Items()[item]->player.PlayerId);
        }
    return TSelCtrlAutomatable<PPlayerList, CInrCtrl, 3, 4, 5>::OnChildMouseEnter(id, param);
}

void PPlayerLeague::ShowList()
{
    const bool first = m_mode == 0;
    for (auto [index, shown] : {std::pair {kLeagueFirstList, first}, std::pair {kLeagueFirstImage, first},
                                std::pair {kLeagueSecondList, !first}, std::pair {kLeagueSecondImage, !first}})
        if (CPane* c = GetChildByIndex(index))
            c->Show(shown ? 1 : 0, 0);
    if (PPlayerList* list = List())
        list->Refresh();
    // The first player listed goes into the face once.
    if (PPlayerList* first = GetChild<PPlayerList>(kLeagueFirstList);
        !m_faceSet && first && first->ItemCount() > 0) {
        ShowInCrest(first->Items()[0]->player.PlayerId);
        m_faceSet = true;
    }
}

int PPlayerLeague::OnInitialUpdate()
{
    m_faceSet = false;
    ShowList();
    if (CPane* pager = GetChildByIndex(kLeaguePager))
        if (CPane* text = pager->GetChildByIndex(2))
            text->SetPosition(130, 1, 0);
    // The league record's state image is not shown on the trade screen,
    // the list's only host here.
    if (CPane* state = GetChildByIndex(kLeagueStateImage))
        state->Show(0, 0);
    return TSelCtrlAutomatable<PPlayerList, CInrCtrl, 3, 4, 5>::OnInitialUpdate();
}
