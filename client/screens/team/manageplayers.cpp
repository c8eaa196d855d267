// The all-players page: its refresh in squad order, the figures, the sort
// keys with their comparator list, and the row fill.
#include "client/screens/team/manageplayers.h"

#include "client/screens/team/captainkicker.h"
#include "client/screens/team/parts/formationdisplay.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/parts/formationtext.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/screens/team/parts/tmtext.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/squad/playerinfo.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/names.h"
#include "client/data/managers/newsboard.h"
#include "client/data/rules/card.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/ui/common/deckevaluation.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

namespace {

using formation_ui::SetText;
using formation_ui::ShowChild;

// Refresh lists codes below 32 first, then 32 to 35 and 37. Code 36 falls in neither group, so
// kept players stay off the page.
constexpr std::int16_t kAllSubCode = 32, kAllKeptCode = 36, kAllTrainingCode = 37;
constexpr std::uint32_t kRowWhite = 0xFFFFFFFF, kRowGrey = 0xFF333333;
constexpr int kSmallFontNation = 1, kSmallFont = 10;

// RegisterChildCreator takes a plain function returning CPane*, so one instance of this template
// per control type serves as its factory.
template <class T>
CPane* NewAllPane()
{
    return new T();
}

void SetState(CPane* pane, int state)
{
    // The cast gives null both for a missing child and for one that is no image, so callers can
    // hand over GetChildByIndex results unchecked.
    if (auto* img = dynamic_cast<CImgCtrl*>(pane))
        img->TStateTrigger<int>::SetState(state);
}

void SetColour(CPane* pane, std::uint32_t colour)
{
    if (auto* f = dynamic_cast<CFontCtrl*>(pane))
        f->SetFontColor(colour);
}

// Answers whether news effects apply at the moment, not how many news there are. Without a pane
// manager there is no root to judge by, and the answer is no.
bool LeagueNewsCount()
{
    CPaneMan* pm = CPaneMan::GetInstance();
    return pm && FormationLeagueSituation(pm->GetRoot(), *CGameContext::GetInstance(), true);
}


// Every player of the line-up and the bench holds a usable card of the
// squad's own, and there are enough of them for the team card.
bool TeamCardEffect(INSTANTTEAM const& team, CCardPool& pool)
{
    // Despite its name the counter takes in the bench: codes 0 to 32 inclusive get past the test
    // below.
    int starters = 0;
    for (std::int32_t id : team.Order) {
        INSTANTPLAYER const* p = team.GetPlayer(static_cast<std::uint32_t>(id));
        // The line-up and the bench count.
        if (!p || p->PositionCodes[0] < 0 || p->PositionCodes[0] > kAllSubCode)
            continue;
        // One such player without a usable card settles the matter, however many cards the others
        // hold.
        SCard best;
        if (!pool.FindBestCard(p->PlayerId, best, 1) || !IsCardUsable(best))
            return false;
        ++starters;
    }
    // Reached when nobody counted lacked a card; a squad with too few counted players still fails
    // here.
    return starters >= CCardPool::kCardsForAll;
}

} // namespace

int GetEffectiveCondition(int condition, std::int32_t playerId)
{
    int effect = 0;
    // The effect stays 0 when the news does not apply or no board is published, so ConditionOf
    // then works on the stored condition alone.
    if (SLeagueNewsBoard const* board = LeagueNewsCount() ? SLeagueNewsBoard::Published() : nullptr)
        effect = board->SumConditionEffect(playerId);
    return ConditionOf(condition, effect);
}

// Columns 1 to 5 are the ids of the page's sort buttons, so a new button needs a case here.
// Another column gives the same empty text key for each record, which makes them all tie.
SSortKey GetSortKey(InstantPlayerEx const& r, int column)
{
    switch (column) {
    case 1: return SSortKey(static_cast<std::int32_t>(r.PositionCodes[0]));
    case 2: return SSortKey(GetPlayerSurname(static_cast<int>(r.PlayerId)));
    // Uses the condition with the news effect, as FillRow does, so the order agrees with the icons
    // on the rows.
    case 3: return SSortKey(static_cast<std::int32_t>(GetEffectiveCondition(r.Status.condition, static_cast<std::int32_t>(r.PlayerId))));
    // The same sum FillRow prints as the total. It relies on EffectiveStats having been computed
    // before the record was copied in Refresh.
    case 4: return SSortKey(static_cast<std::int32_t>(SumPlayerStats(r.EffectiveStats, false)));
    // This is the stored fatigue; the news effect that FillRow adds to the stamina bar plays no
    // part in the order.
    case 5: return SSortKey(static_cast<std::int32_t>(r.Status.fatigue));
    default: return SSortKey(ZXStringW());
    }
}

// The width function is passed in so that the text is measured in the caller's own font. FillRow
// compares the result with the name it gave to learn whether anything was cut.
std::u16string CutAllPlayersName(std::u16string const& name, int playerKind,
                                 std::function<int(std::u16string const&)> const& width)
{
    const bool icon = playerKind == 2 || playerKind == 3 || playerKind == 10 || playerKind == 11;
    return CutNameWithDots(name, icon, width);
}

void DropExpiredAccessories(INSTANTTEAM& team, std::vector<std::int32_t> const& order, CItemPool const& items,
                            SYSTEMTIME const* now)
{
    // The codes are cleared in the team itself, not in copies, so this has to run before the
    // bonuses are computed or an expired item would still count in them.
    for (std::int32_t id : order) {
        INSTANTPLAYER* p = team.GetPlayer(static_cast<std::uint32_t>(id));
        if (!p)
            continue;
        for (std::uint32_t& code : p->Accessories) {
            // Code 0 is an empty slot and is not looked up. A code the pool does not hold for this
            // player is left as it is, since nothing here shows that it has expired.
            OBUserPlayerInventory const* held =
                code ? items.FindPlayerInventory(static_cast<std::uint32_t>(id), code) : nullptr;
            if (held && !IsPlayerItemValid(*held, now))
                code = 0;
        }
    }
}

void ComputeAllPlayersFigures(INSTANTPLAYER& p, CCardPool* pool, bool teamCard)
{
    // Starting again from the base block keeps bonuses from piling up over repeated calls: a base
    // of 70 with a bonus of 3 gives 73 on each refresh, not 76 on the second.
    p.EffectiveStats = p.BaseStats;
    p.AddBonusSteps(pool, teamCard, false, nullptr);
}

PMyPlayerAllListItem::PMyPlayerAllListItem()
{
    // The control type chosen here decides which helpers reach a child: SetState acts on images
    // alone, while FillRow expects a text control for the name and a progress control for the
    // stamina. A child of another type would be skipped without notice.
    for (int c : {int(kBack), int(kBuff), int(kLine), int(kTaker), int(kTourOff), int(kTourWarn), int(kLeagueOff),
                  int(kLeagueWarn), int(kCardFrame), 14, int(kCondition), int(kContract), int(kInjury), int(kHidden)})
        RegisterChildCreator(&NewAllPane<CImgCtrl>, SStaticID {c});
    for (int c : {int(kPosition), int(kName), int(kTotal), int(kCardBonus)})
        RegisterChildCreator(&NewAllPane<CTxtCtrl>, SStaticID {c});
    RegisterChildCreator(&NewAllPane<CPrgCtrl>, SStaticID {kStamina});
}

_PMyPlayerAllList::_PMyPlayerAllList()
{
    // Child ids 0 to 10 double as row numbers, which is how OnChildItemData finds the row it has
    // to fill.
    for (int i = 0; i < kAllPlayersRows; ++i)
        RegisterChildCreator(&NewAllPane<PMyPlayerAllListItem>, SStaticID {i});
}

int _PMyPlayerAllList::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The sender must have put a CTRLDATA pointer into param. The record has two base classes, so
    // the pointer goes back to CTRLDATA first and is then cast down with a type check, which also
    // adjusts the address if needed.
    auto* record = dynamic_cast<InstantPlayerEx*>(reinterpret_cast<CTRLDATA*>(param));
    // A path of length 1 names a row of this list; a longer one comes from deeper down and finds
    // no row here.
    auto* row = CPaneID::Length(id) == 1 ? dynamic_cast<PMyPlayerAllListItem*>(GetChildByIndex(CPaneID::GetIndex(id, 0)))
                                         : nullptr;
    // Player id 0 marks a record without a player. The row is then left untouched, but the call
    // still reports 1.
    if (record && row && record->PlayerId != 0)
        FillRow(*row, *record);
    return 1;
}

int _PMyPlayerAllList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    // The name child's index tells the helper which part of the row carries the tooltip. The base
    // handler still runs afterwards and supplies the result.
    ShowHoveredRowBuffTooltip(this, id, PMyPlayerAllListItem::kName);
    return TSelCtrl<InstantPlayerEx>::OnChildMouseEnter(id, param);
}

void _PMyPlayerAllList::SortByColumn(int column)
{
    // Clicking 4, 2, 4 gives (4, descending), then adds (2, descending), then drops the first
    // entry and ends with (2, descending), (4, ascending). A third click on 4 puts it back to
    // descending. A column thus has at most one entry, and the column clicked last stands at the
    // end.
    const auto desc = std::find(m_comparators.begin(), m_comparators.end(), std::make_pair(column, true));
    if (desc != m_comparators.end()) {
        m_comparators.erase(desc);
        m_comparators.emplace_back(column, false);
    } else {
        m_comparators.erase(std::remove(m_comparators.begin(), m_comparators.end(), std::make_pair(column, false)),
                            m_comparators.end());
        m_comparators.emplace_back(column, true);
    }
    // The passes run from the oldest click to the latest, each over the result of the one before.
    // The last pass therefore decides the order, and earlier ones show through where its keys tie.
    // Refresh does not clear this history, so the next click after a refill still applies the
    // earlier columns.
    for (auto const& comparator : m_comparators) {
        const int key = comparator.first;
        const bool descending = comparator.second;
        // Each record goes before the first placed one the comparator puts
        // after it: descending, equal keys come out reversed; ascending,
        // they keep their order.
        std::vector<ZRef<InstantPlayerEx>> placed;
        // Take players A, B, C with keys 5, 7, 5. Descending, B goes before A, then C stops at A
        // because an equal key also goes before, giving B, C, A. Ascending, C passes A and stops
        // at B, giving A, C, B.
        for (ZRef<InstantPlayerEx> const& r : m_items) {
            const SSortKey kr = GetSortKey(*r, key);
            auto at = std::find_if(placed.begin(), placed.end(), [&](ZRef<InstantPlayerEx> const& o) {
                const SSortKey ko = GetSortKey(*o, key);
                // The result is never 0, so in descending order two equal records each claim to go
                // before the other. The insertion scan copes with that, but std::sort requires a
                // strict weak ordering and must not be given this test.
                const int cmp = descending ? (kr < ko ? 1 : -1) : (kr < ko ? -1 : 1);
                return cmp < 0;
            });
            placed.insert(at, r);
        }
        // The items are overwritten after the scan has ended; writing into them during it would
        // lose records not yet placed.
        for (int i = 0; i < static_cast<int>(placed.size()); ++i)
            m_items[i] = placed[static_cast<std::size_t>(i)];
    }
    // The records have moved but the rows still show the former order until this refresh.
    RefreshItems(1);
    if (CPane* parent = GetParent())
        parent->UpdateAll();
}

void _PMyPlayerAllList::Recolour(PMyPlayerAllListItem& row, bool selected)
{
    // Relies on FillRow having stored the item bonus in the row, because the record itself is not
    // at hand here.
    const std::uint32_t colour = selected ? kRowWhite : kRowGrey;
    SetPlayerBuffIcon(row.GetChildByIndex(PMyPlayerAllListItem::kPosition), row.GetChildByIndex(PMyPlayerAllListItem::kBuff),
                      row.GetChildByIndex(PMyPlayerAllListItem::kLine), selected, colour);
    SetColour(row.GetChildByIndex(PMyPlayerAllListItem::kName), colour);
    CPane* total = row.GetChildByIndex(PMyPlayerAllListItem::kTotal);
    // Rows are reused for other players, so without a bonus the tooltip must be emptied or the
    // last player's item text would remain.
    if (row.itemBonus < 1) {
        if (total)
            total->SetTooltipText(std::u16string());
        SetColour(total, colour);
    } else {
        // With a bonus the total keeps the item colour whether or not the row is selected. A bonus
        // of 7 gives the tooltip "아이템+7".
        SetColour(total, kAllPlayersItemColour);
        if (total)
            total->SetTooltipText(TmText(u"아이템+%d", "i", row.itemBonus));
    }
}

void _PMyPlayerAllList::FillRow(PMyPlayerAllListItem& row, InstantPlayerEx const& p)
{
    using R = PMyPlayerAllListItem;
    // The row may have served another player before, so visibility and tooltips are set for the
    // negative case too. Without a screen there is no team or league: the set-piece and training
    // texts stay empty, and the published static data is used, which may itself be null.
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    COBPermanentData const* data = screen && screen->StaticData() ? screen->StaticData() : COBPermanentData::Published();
    INSTANTTEAM const* team = screen ? screen->GetTeam() : nullptr;
    const auto id = static_cast<std::int32_t>(p.PlayerId);
    const std::int16_t code = p.PositionCodes[0];
    // 1-2: the line and the squad position.
    SetState(row.GetChildByIndex(R::kLine), GetPositidaZuri(p.BaseStats.preferredPosition) + 1);
    CPane* position = row.GetChildByIndex(R::kPosition);
    if (GetNationCode() == kSmallFontNation)
        if (auto* f = dynamic_cast<CFontCtrl*>(position))
            f->SetFontSize(kSmallFont, 1);
    SetText(position, ToU16String(GetPositionName(code, true)));
    if (position) {
        std::u16string tip = GetLongPositionName(code);
        // A trainee's tooltip names the matches his training has left.
        COBLeagueContext const* league = screen ? screen->LeagueContext() : nullptr;
        // Looked up for trainees alone, that is code 37, and only with a league at hand. With 3
        // matches remaining the position's tooltip gains " 3경기"; without a current training record
        // the position name stands by itself.
        OBMMPlayer const* entry = code == kAllTrainingCode && league ? league->FindPlayer(p.PlayerId) : nullptr;
        if (OBTrainingRecord const* training = entry ? FindCurrentTraining(*entry) : nullptr)
            tip += TmText(u" %d경기", "i", static_cast<int>(STrainingProgress(*training).remaining));
        position->SetTooltipText(tip);
    }
    // 3: the name, the buff mark and the matches played.
    CPane* name = row.GetChildByIndex(R::kName);
    // The full name is written first; the card step further down replaces it if it does not fit
    // beside the card.
    SetText(name, ToU16String(GetPlayerNameWithIcon(id, data)));
    SetPlayerBuffMark(row.GetChildByIndex(R::kBuff), id, data);
    GetPlayerBuffName(name, id, data);
    if (name)
        name->SetTooltipDesc(TmText(u"참가 경기 수 : %d경기", "i", static_cast<int>(p.BaseStats.gamesPlayed)));
    // Starts from the tooltip the name pane holds after the buff calls. The steps below append to
    // this string, and it goes back to the pane once, near the end; setting the tooltip earlier
    // would be overwritten there.
    std::u16string nameTip = name ? name->GetTooltipText() : std::u16string();
    // 4: set pieces.
    const std::u16string duties =
        team ? SetPieceDuties(p.PlayerId, TakersOfBlock(team->TacticSets[0])) : std::u16string();
    ShowChild(row.GetChildByIndex(R::kTaker), !duties.empty());
    // Set even when there are no duties, so the hidden mark does not keep the text of the row's
    // previous player.
    if (CPane* taker = row.GetChildByIndex(R::kTaker))
        taker->SetTooltipText(duties);
    // 5-7: the card, its tooltips, and the name cut beside it.
    const STmUniformCard card = UniformCardMark(p.Card, p.CardBonusResult);
    ShowChild(row.GetChildByIndex(R::kCardFrame), card.shown);
    ShowChild(row.GetChildByIndex(R::kCardBonus), card.shown);
    // A hidden card leaves its frame and bonus contents alone, and the full name written above
    // stands.
    if (card.shown) {
        SetState(row.GetChildByIndex(R::kCardFrame), card.frame);
        SetText(row.GetChildByIndex(R::kCardBonus), card.bonusText);
        SetColour(row.GetChildByIndex(R::kCardBonus), card.bonusColour);
        if (auto* t = dynamic_cast<CTxtCtrl*>(name)) {
            const OBPlayer* rec = data ? data->FindPlayer(id) : nullptr;
            // A player missing from the static data counts as kind 0, which takes the limit for
            // names without an icon.
            const int kind = rec ? rec->playerClass : 0;
            // The plain name without its icon is what gets measured, because the icon's room is
            // already allowed for in the limit CutAllPlayersName picks by kind.
            const std::u16string shown = ToU16String(GetPlayerDisplayName(id, data));
            const std::u16string cut =
                CutAllPlayersName(shown, kind, [t](std::u16string const& s) { return MeasureInFont(*t, s); });
            // Rewritten only if something was cut. The cut text comes from the plain name, so the
            // kind's icon has to be put in front again.
            if (cut != shown) {
                const int* kindPtr = &kind;
                t->SetText(ToU16String(PrefixCardKindIcon(ZXStringW(cut.c_str(), static_cast<int>(cut.size())), kindPtr)),
                           1);
            }
        }
    }
    // Done outside the test for a shown card, so the texts always belong to the present record.
    if (CPane* frame = row.GetChildByIndex(R::kCardFrame)) {
        frame->SetTooltipText(card.title);
        frame->SetTooltipDesc(card.description);
    }
    // 8: the stat total and the accessories' share.
    row.itemBonus = p.itemBonus;
    CPane* total = row.GetChildByIndex(R::kTotal);
    SetText(total, formation_ui::Number(SumPlayerStats(p.EffectiveStats, false)));
    // 9: stamina, with the league news.
    const bool news = LeagueNewsCount();
    // A null board stands for "no news effect" in the fatigue, condition and growth steps alike.
    SLeagueNewsBoard const* board = news ? SLeagueNewsBoard::Published() : nullptr;
    const int newsFatigue = board ? board->SumFatigueEffect(id) : 0;
    if (newsFatigue != 0)
        nameTip += Localized(u"\n<font color=blue>ㆍ뉴스 효과가 선수 체력에 영향을 주고 있습니다.(리그 경기 진행 시)</font>");
    const STmStamina stamina = StaminaOf(p.Status.fatigue, newsFatigue, true);
    if (auto* bar = dynamic_cast<CPrgCtrl*>(row.GetChildByIndex(R::kStamina))) {
        bar->TStateTrigger<long>::SetState(stamina.state);
        // Values below 1 are put at 0, so a negative stamina never reaches the bar: -20 becomes 0,
        // while 430 passes unchanged.
        bar->SetPos(stamina.value < 1 ? 0 : stamina.value, 500, 0);
        bar->SetTooltipText(stamina.tooltip);
    }
    // 10: the contract.
    if (CPane* contract = row.GetChildByIndex(R::kContract))
        contract->Show(code != kAllKeptCode && static_cast<std::int64_t>(p.EffectiveStats.termWord) <= kTmContractWarningMatches ? 1 : 0, 1);
    // 11: condition, with the league news.
    const int newsCondition = board ? board->SumConditionEffect(id) : 0;
    if (newsCondition != 0)
        nameTip += Localized(u"\n<font color=blue>ㆍ뉴스 효과가 선수 컨디션에 영향을 주고 있습니다.(리그 경기 진행 시)</font>");
    if (board && board->HasGrowthEffect(id))
        nameTip += Localized(u"\n<font color=blue>ㆍ뉴스 효과가 선수 성장 속도에 영향을 주고 있습니다.(리그 경기 진행 시)</font>");
    // The same calculation as GetEffectiveCondition, reusing the board fetched above. Change both
    // together, or sorting by condition will disagree with the icons.
    const int condition = ConditionOf(p.Status.condition, newsCondition);
    SetState(row.GetChildByIndex(R::kCondition), condition);
    if (CPane* c = row.GetChildByIndex(R::kCondition))
        c->SetTooltipText(ConditionTitle(condition));
    // 12: injury.
    ShowChild(row.GetChildByIndex(R::kInjury), p.Status.injury != 0);
    SetState(row.GetChildByIndex(R::kInjury), GetInjuryIconState(p.Status.injury));
    if (CPane* injury = row.GetChildByIndex(R::kInjury))
        injury->SetTooltipText(TmText(u"부상(%d일 남음)", "i", static_cast<int>(p.Status.injury)));
    // 13: discipline (league, then the world tour).
    const int league = p.Status.counters[0], tour = p.Status.counters[1];
    ShowChild(row.GetChildByIndex(R::kLeagueWarn), league == 1);
    ShowChild(row.GetChildByIndex(R::kLeagueOff), league >= 2);
    ShowChild(row.GetChildByIndex(R::kTourWarn), tour == 1);
    ShowChild(row.GetChildByIndex(R::kTourOff), tour >= 2);
    ShowChild(total, true);
    // 14: the background of the player's kind.
    const OBPlayer* rec = data ? data->FindPlayer(id) : nullptr;
    const int kind = rec ? rec->playerClass : 0;
    const std::uint32_t sum = SumPlayerStats(p.EffectiveStats, false);
    // The first match wins, so the kind goes before the sum: a player of kind 3 gets the legendary
    // image even when his total also reaches kTmStarTotal.
    std::u16string back = kind == 3    ? u"teammanagement\\new\\playerlist_legendary.tga"
                          : kind == 4  ? u"teammanagement\\_orbaworld11_lock_bg.tga"
                          : sum >= kTmStarTotal ? u"teammanagement\\new\\playerlist_star.tga"
                          : sum >= kTmGoodTotal ? u"teammanagement\\new\\playerlist_semistar.tga"
                                                : u"";
    if (CPane* b = row.GetChildByIndex(R::kBack))
        b->SetBkImage(back, 0, 0);
    if (CPane* hidden = row.GetChildByIndex(R::kHidden))
        hidden->Show(0, 1);
    // 15: the buff rollover.
    ShowPlayerBuffRollover(id, row, &row, name, data);
    // 16: the deck effects.
    if (data)
        nameTip = AppendDeckEffectText(
            nameTip, {p.DeckResults[0].a, p.DeckResults[0].b, p.DeckResults[1].a, p.DeckResults[1].b},
            EDeckEffectLine::Name, data);
    if (name)
        name->SetTooltipText(nameTip);
    // Comes last because it reads the bonus stored above and gives the total its final colour and
    // tooltip.
    Recolour(row, GetSelectedRow() == &row);
}

PMyPlayerAll::PMyPlayerAll()
{
    RegisterChildCreator(&NewAllPane<CImgCtrl>, SStaticID {0});
    // These ids are also the column numbers in the TAutoSortCtrl arguments and in GetSortKey, so
    // the three must change together.
    for (int b = 1; b <= 5; ++b)
        RegisterChildCreator(&NewAllPane<CBtnCtrl>, SStaticID {b});
    RegisterChildCreator(&NewAllPane<_PMyPlayerAllList>, SStaticID {kList});
    RegisterChildCreator(&NewAllPane<PPrevNext>, SStaticID {kPager});
}

// Works on the live team: it fixes an order of ids, clears expired accessories, computes the
// figures in the team's players, and only then copies them into list records. Those steps depend
// on each other in that order.
void PMyPlayerAll::Refresh()
{
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    INSTANTTEAM* team = screen ? screen->GetTeam() : nullptr;
    _PMyPlayerAllList* list = List();
    // Without a team the list keeps what it showed before.
    if (!team || !list)
        return;
    // The squad's order for set 0 (the formation's places, then the
    // substitutes, then everyone else, each in the squad's own order, not
    // the player map's) without arranging the team itself:
    // arranging would also move reserves to the bench here, behind the
    // server's back, on every refresh of the screen.
    std::vector<std::int32_t> order;
    COBPermanentData const* data = screen->StaticData() ? screen->StaticData() : COBPermanentData::Published();
    // Each of the eleven places takes the first player in the squad's order whose code matches.
    // With an unknown formation this step adds nobody, and the loops below still gather the whole
    // squad.
    if (OBFormation const* f = data ? data->FindFormation(static_cast<std::int32_t>(team->TacticSets[0].formationId))
                                    : nullptr)
        for (int i = 0; i <= 10; ++i)
            for (std::int32_t id : team->Order)
                if (INSTANTPLAYER const* p = team->GetPlayer(static_cast<std::uint32_t>(id));
                    p && p->PositionCodes[0] == f->positions[i]) {
                    order.push_back(id);
                    // A second player with the same code is not taken for this place. He is picked
                    // up by the loops below and ends up after the placed line-up.
                    break;
                }
    // The first round takes the players with code 32, the second everybody else; the search
    // through order keeps those already placed from appearing twice.
    for (bool bench : {true, false})
        for (std::int32_t id : team->Order)
            if (INSTANTPLAYER const* p = team->GetPlayer(static_cast<std::uint32_t>(id));
                p && (p->PositionCodes[0] == kAllSubCode) == bench &&
                std::find(order.begin(), order.end(), id) == order.end())
                order.push_back(id);
    // Accessories that have run out no longer count for the player.
    DropExpiredAccessories(*team, order, CUserItemPool::GetInstance()->own);
    // The squad's own cards in a pool of their own.
    CCardPool pool;
    // A squad without a card list leaves the pool empty and the refresh goes on.
    if (ZList<SCard> const* cards = team->FindCards(0))
        pool.AssignCards(*cards);
    const bool teamCard = TeamCardEffect(*team, pool);
    // Read before the list is emptied and handed back once it is full again, so that a refresh
    // does not throw the user off the page he was on.
    const int page = list->GetPage();
    list->Items().RemoveAll();
    list->RefreshItems(0);
    // Two passes over one order put the line-up ahead of the others, even where order has a player
    // with a line-up code behind the bench.
    for (int pass = 0; pass < 2; ++pass)
        for (std::int32_t id : order) {
            INSTANTPLAYER* p = team->GetPlayer(static_cast<std::uint32_t>(id));
            if (!p)
                continue;
            // Stands before the listing test, so players who are not listed get their figures too.
            // It runs twice per player, which does no harm because the figures restart from the
            // base.
            ComputeAllPlayersFigures(*p, &pool, teamCard);
            const std::int16_t code = p->PositionCodes[0];
            // Code 5 is taken in the first pass, 32, 34 and 37 in the second, and 36 in neither.
            const bool listed = pass == 0 ? code < kAllSubCode : (code >= kAllSubCode && code <= 35) || code == kAllTrainingCode;
            if (!listed)
                continue;
            // The record is a copy, so it must be made after the figures are computed; later
            // changes to the team's player show only after another refresh.
            ZRef<InstantPlayerEx> r = new InstantPlayerEx(*p);
            r->itemBonus = GetItemBonusTotal(p->Accessories, p->BaseStats, id);
            list->Items().Add(r);
        }
    list->SetPage(page);
}
