// The match entry panes of a co-op room's team management screen.
#include "client/screens/rooms/matchentrypanes.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/rules/card.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/lobbytext.h"
#include "client/screens/squad/positionlist.h"
#include "client/ui/common/crestplayer.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// The stored length is passed on, so the copy does not depend on finding a terminator.
std::u16string MeText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// The co-op owner of every player of the entry, as (player, owner) pairs.
std::vector<std::pair<std::uint32_t, std::uint32_t>> MeOwnerPairs(INSTANTTEAM const& team)
{
    // One pair per co-op record, in the container's order and with nothing filtered out.
    // MeTeamWideCardCondition counts these pairs, so dropping or merging any here would change its
    // result.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (auto const& e : team.Coop.players)
        pairs.emplace_back(e.value.playerId, e.value.value);
    return pairs;
}

// A card pool per owner from the team's card lists kept under the owners'
// serials.
class CMeOwnerPools {
public:
    // Keeps a reference to the team, so the team must outlive this object.
    explicit CMeOwnerPools(INSTANTTEAM const& team) : m_team(team) {}
    CCardPool* Of(std::uint32_t owner)
    {
        // Each owner's pool is built on the first request and then reused. An owner without a card
        // list gets an empty pool, so the result is never null. The map holds the pools by
        // pointer, so a pointer returned earlier stays valid while other owners are added, until
        // this object is destroyed.
        auto it = m_pools.find(owner);
        if (it != m_pools.end())
            return it->second.get();
        auto pool = std::make_unique<CCardPool>();
        if (ZList<SCard> const* cards = m_team.FindCards(static_cast<std::int32_t>(owner)))
            pool->AssignCards(*cards);
        return (m_pools[owner] = std::move(pool)).get();
    }

private:
    INSTANTTEAM const& m_team;
    std::map<std::uint32_t, std::unique_ptr<CCardPool>> m_pools;
};

// More than 15 pairs, and each player has a usable best card among his
// owner's cards.
bool MeTeamWideCardCondition(std::vector<std::pair<std::uint32_t, std::uint32_t>> const& pairs, CMeOwnerPools& pools)
{
    // A count equal to kCardsForAll passes; one less fails before any pool is built.
    if (static_cast<int>(pairs.size()) < CCardPool::kCardsForAll)
        return false;
    for (auto const& [player, owner] : pairs) {
        SCard best;
        // IsCardUsable is reached only when a best card was found, so it never looks at the blank
        // `best`. One player without a usable card fails the whole side.
        if (!pools.Of(owner)->FindBestCard(player, best, 1) || !IsCardUsable(best))
            return false;
    }
    return true;
}

// The rows of a list replaced (in order); `keepPage` keeps the page shown.
template <class List>
void MeFill(List& list, std::vector<ZRef<InstantYrPlayerAug>> const& rows)
{
    // The records are replaced before the refresh, as the item panes are filled from them.
    // Pointers taken from the old records must not be used after this.
    list.Items().RemoveAll();
    for (ZRef<InstantYrPlayerAug> const& r : rows)
        list.Items().Add(r);
    list.RefreshItems(1);
}

// Which of the entry's lists holds a code: 0 the starters, 1 the bench.
int MeListOfCode(int code)
{
    // Code 31 gives 0, code 32 gives 1, and a negative code or 36 gives -1. SelectPlayer uses the
    // result as an index into its pair of lists, so the two numberings must stay in step.
    if (code >= 0 && code < ePOS_SUB)
        return 0;
    if (code >= ePOS_SUB && code <= 35)
        return 1;
    return -1;
}

} // namespace

int MatchEntryUsersPerSide(CGameContext const& ctx)
{
    // A local user without a group gives 0. Otherwise users of the same group in positions 0 to 3
    // count, the local user among them when he sits in such a seat. Refresh picks the tab row from
    // this number.
    const int group = ctx.GetMyGroup();
    int n = 0;
    if (group != kNoGroup)
        for (auto const& u : ctx.users)
            n += SlotGroup(u.value.slot) == group && SlotPosition(u.value.slot) < 4 ? 1 : 0;
    return n;
}

USERINFO* MatchEntryBaseUser(CGameContext const& ctx)
{
    // Null comes back both when the local user has no base seat and when nobody is found in it, so
    // callers have to test the result.
    const std::uint8_t base = GetTeamBaseSlot(ctx.GetMySlot());
    if (base == kNoSlot || base > 100)
        return nullptr;
    return ctx.FindUserBySlot(base);
}

// ---- the entry lists

PMatchEntryPlayerList::PMatchEntryPlayerList() : _PMyPlayerList(kTmMatchEntryItemLayout)
{
    for (int i = 0; i < kTmListItems; ++i)
        RegisterChildCreator(&NewPane<PMatchEntryPlayerItem>, SStaticID {i});
}

std::vector<std::u16string> const& PMatchEntryPlayerList::MarkImages()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::u16string> images {
        u"teammanagement\\club_transfer_legendary.tga", u"teammanagement\\club_transfer_star.tga",
        u"teammanagement\\club_transfer_semistar.tga", u"teammanagement\\club_transfer_orbaworld11.tga"};
    return images;
}

void PMatchEntryPlayerList::FillItem(CPane* item, InstantPlayerAug const& record)
{
    FillSharedItem(item, record);
    // The contract warning and the man-marking mark flash after each
    // filling (shown or not).
    for (int child : {kMeItemContract, kMeItemManMarking})
        if (CPane* mark = item->GetChildByIndex(child))
            mark->SetFlash(1, 0, kMeMarkFlashStepMs);
}

// ---- the entry

PMatchEntryMain::PMatchEntryMain()
{
    // The creators give these children their classes. Starting(), Bench() and ShowPlayer ask for
    // exactly these types, so a child registered with another class would not be found by them.
    RegisterChildCreator(&NewPane<PCrestPlayer>, SStaticID {kMeCrest});
    RegisterChildCreator(&NewPane<PMatchEntryPlayerList>, SStaticID {kMeStarting});
    RegisterChildCreator(&NewPane<PMatchEntryPlayerList>, SStaticID {kMeBench});
}

int PMatchEntryMain::OnInitialUpdate()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    if (USERINFO* lead = MatchEntryBaseUser(ctx)) {
        // The leader's team: its record's name, else the user's own name.
        SUserTeamRecord const* record = ctx.FindTeamRecord(lead->csn);
        const ZXStringW name = record ? record->profile.GetTeamName() : ZXStringW();
        // The name is escaped so that any markup characters in it appear as text instead of being
        // read as formatting.
        SetPaneText(GetChildByIndex(kMeTeamName), EscapeMarkupText(MeText(name)));
    }
    return CInrCtrl::OnInitialUpdate();
}

void PMatchEntryMain::FillEntry(INSTANTTEAM const& team, bool bonus)
{
    // The same pools serve the card condition and the rating of every player, so each owner's
    // cards are loaded once per filling.
    const auto pairs = MeOwnerPairs(team);
    CMeOwnerPools pools(team);
    // The condition belongs to the side as a whole: it is worked out before any player is rated
    // and then applied alike to starters and bench.
    const bool condition = MeTeamWideCardCondition(pairs, pools);
    // Each shown player's effective attributes under his owner's cards.
    const auto rated = [&](INSTANTPLAYER const& p) {
        // The bonus steps go onto a copy; the team passed in is const and keeps its plain
        // attributes.
        SMatchEntryMainInstantPlayer r(p);
        CCardPool* pool = pools.Of(team.FindCoopValue(p.PlayerId));
        r.AddBonusSteps(pool, condition, bonus, nullptr);
        return r;
    };
    // Only player ids come back. The loops below dereference GetPlayer directly, so every id in
    // these lists must belong to a player of this same team.
    const SMatchEntryLists lists = BuildMatchEntryLists(team);
    std::vector<SMatchEntryMainInstantPlayer> starting, bench;
    for (std::uint32_t id : lists.starting)
        starting.push_back(rated(*team.GetPlayer(id)));
    for (std::uint32_t id : lists.bench)
        bench.push_back(rated(*team.GetPlayer(id)));
    if (PMatchEntryPlayerList* list = Starting())
        TmFillList(*list, starting, false);
    // The bench is filled with true to keep its shown page, while the starters are filled with
    // false.
    if (PMatchEntryPlayerList* list = Bench())
        TmFillList(*list, bench, true);
    LogInfo("[PMatchEntryMain::FillEntry] %d starting, %d bench (card condition %d)",
            static_cast<int>(starting.size()), static_cast<int>(bench.size()), condition ? 1 : 0);
}

void PMatchEntryMain::ShowPlayer(INSTANTTEAM const& team, std::uint32_t player)
{
    INSTANTPLAYER const* p = team.GetPlayer(player);
    // An unknown player leaves the crest card and the name as they were.
    if (!p)
        return;
    // A user-made team shows its custom crest (negated).
    const std::int32_t crest = static_cast<std::int32_t>(team.TeamId) < 0 ? -static_cast<std::int32_t>(team.LinkA)
                                                                          : static_cast<std::int32_t>(team.TeamId);
    // The sign of the crest number tells the two kinds apart. TeamId is read as signed: TeamId 12
    // gives crest 12, while a TeamId of -1 with LinkA 250 gives crest -250.
    if (auto* card = GetChild<PCrestPlayer>(kMeCrest))
        card->SetPlayer(crest, static_cast<std::int32_t>(player), true);
    if (CPane* name = GetChildByIndex(kMePlayerName)) {
        // The static data's name and icon are markup as they stand; a record
        // the data does not know shows its own name as plain text.
        const ZXStringW withIcon = GetPlayerNameWithIcon(static_cast<int>(player));
        SetPaneText(name, withIcon.IsEmpty() ? EscapeMarkupText(MeText(p->Name)) : MeText(withIcon));
        // The full name is looked up apart from the name with icon, so either one can fall back to
        // the record's own name without the other.
        const ZXStringW full = GetPlayerFullName(static_cast<int>(player));
        name->SetTooltipText(MeText(full.IsEmpty() ? p->Name : full));
    }
}

void PMatchEntryMain::SelectPlayer(INSTANTTEAM const& team, std::uint32_t player)
{
    // Player 0 means nobody. He and a player the team does not hold both end with holder -1, which
    // matches neither list, so both are cleared.
    INSTANTPLAYER const* p = player ? team.GetPlayer(player) : nullptr;
    const int holder = p ? MeListOfCode(p->PositionCodes[0]) : -1;
    // The order must match MeListOfCode: index 0 the starters, index 1 the bench.
    PMatchEntryPlayerList* lists[2] = {Starting(), Bench()};
    for (int k = 0; k < 2; ++k) {
        PMatchEntryPlayerList* list = lists[k];
        if (!list)
            continue;
        if (k != holder) {
            // A list with nothing selected is not touched, so it gets no needless selection call.
            if (list->GetCurSel() >= 0)
                list->SelectItem(-1, 1, 0);
            continue;
        }
        // A list that already shows him selected is left as it is.
        if (list->Current().PlayerId != 0 && list->Current().IsSame(*p))
            continue;
        // Reached only for the list whose index equals holder. Holder is -1 without a record, so p
        // is not null here, and the comparison above can dereference it.
        list->SelectItem(list->ItemOfPlayer(player), 1, 0);
    }
}

void PMatchEntryMain::BlinkPlayers(std::uint32_t a, std::uint32_t b)
{
    // Both lists are searched because a swap can cross between starters and bench. Items are
    // matched by the record bound to them, so a player without an item at the moment does not
    // blink.
    for (PMatchEntryPlayerList* list : {Starting(), Bench()}) {
        if (!list)
            continue;
        for (int i = 0; i < list->Rows(); ++i)
            if (InstantPlayerAug const* r = list->ItemRecord(i); r && (r->PlayerId == a || r->PlayerId == b))
                list->GetChildByIndex(i)->StartFlashFor(kMeBlinkMs);
    }
}

// ---- candidates

SMatchEntrySubInstantPlayer const* PMatchEntrySublist::Candidate(int item)
{
    // The item only supplies the player id; the owner comes from the matching record in Items(),
    // the first one if there are several. The pointer refers to a record the list holds, so it
    // should not be kept across a refill. A record of another type gives null.
    InstantYrPlayerAug const* shown = ItemRecord(item);
    if (!shown)
        return nullptr;
    // The rows hold copies without the owner; the list's records keep it.
    for (ZRef<InstantYrPlayerAug> const& r : Items())
        if (r->PlayerId == shown->PlayerId)
            return dynamic_cast<SMatchEntrySubInstantPlayer const*>(r.get());
    return nullptr;
}

int PMatchEntrySublist::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The base class fills the item first, and the marks below are then set on top of it. Swapping
    // the order would let the shared filling overwrite them.
    _PYrPlayerList::OnChildItemData(id, param);
    InstantYrPlayerAug const* r = nullptr;
    CPane* item = BoundItem(id, param, r);
    if (!item)
        return 1;
    // Stays 0 when no candidate record matches, and 0 never counts as placed below.
    std::uint32_t owner = 0;
    for (ZRef<InstantYrPlayerAug> const& rec : Items())
        if (rec->PlayerId == r->PlayerId)
            if (auto const* c = dynamic_cast<SMatchEntrySubInstantPlayer const*>(rec.get()))
                owner = c->owner;
    // Without a host or an entry nobody counts as placed. With one, the owner has to match as well
    // as the player: if the entry holds player 7 for owner 500, owner 600's candidate 7 is not
    // shown as placed.
    INSTANTTEAM const* entry = m_host ? m_host->TeamRecord0() : nullptr;
    // Placed: the entry names this candidate's owner for his player.
    const bool placed = entry && owner != 0 && entry->FindCoopValue(r->PlayerId) == owner;
    // A mark byte of 1 shows nothing and 2 shows the mark image. The mark takes precedence over
    // the placed text, so the two never appear together.
    const bool marked = r->SpecialKind >= kMsMarkShown;
    if (CPane* mark = item->GetChildByIndex(kMsItemMark)) {
        mark->Show(marked ? 1 : 0, 0);
        if (auto* img = dynamic_cast<CImgCtrl*>(mark); img && marked)
            img->SetState(10);
    }
    if (CPane* text = item->GetChildByIndex(kMsItemPlacedText))
        text->Show(placed && !marked ? 1 : 0, 0);
    // The placed image and the position share this flag with opposite sense, so one of them is
    // shown and the other hidden. A marked candidate gets the placed look even if the entry does
    // not hold him.
    const bool placedLook = placed || marked;
    if (CPane* image = item->GetChildByIndex(kMsItemPlaced))
        image->Show(placedLook ? 1 : 0, 0);
    if (CPane* position = item->GetChildByIndex(kMsItemPosition))
        position->Show(placedLook ? 0 : 1, 0);
    const std::int32_t contract = static_cast<std::int32_t>(r->EffectiveStats.termWord);
    // The warning includes the limit itself: a contract of exactly kTmContractWarningMatches shows
    // it. Players with the locked position code never do.
    if (CPane* warning = item->GetChildByIndex(kMsItemContract))
        warning->Show(r->PositionCodes[0] != ePOS_LOCK && contract <= kTmContractWarningMatches ? 1 : 0, 0);
    return 1;
}

int PMatchEntrySublist::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (id) {
        if (CPane* item = GetChildByIndex(id->Index()); item && Candidate(id->Index())) {
            // Whether he is placed is read from the image's visibility as OnChildItemData last set
            // it, not from the entry. It is therefore also true for a marked candidate, and
            // changing when that image shows also changes when the swap button does.
            CPane* placed = item->GetChildByIndex(kMsItemPlaced);
            const bool shown = m_host && CandidateSwapShown(m_host->HoldsLeadSlot(), m_host->PendingPick(),
                                                            m_host->TeamRecord0(), m_host->LeaderBlocks() ? 1u : 0u,
                                                            placed && placed->IsVisible());
            if (CPane* swap = item->GetChildByIndex(kMsItemSwap))
                swap->Show(shown ? 1 : 0, 0);
        }
    }
    return _PYrPlayerList::OnChildMouseEnter(id, param);
}

int PMatchEntrySublist::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    // An id with a further part names something inside the item. Only leaving the item itself
    // hides the swap button, so moving off an inner child does not remove it.
    if (id && !id->Next())
        if (CPane* item = GetChildByIndex(id->Index()))
            if (CPane* swap = item->GetChildByIndex(kMsItemSwap))
                swap->Show(0, 0);
    return _PYrPlayerList::OnChildMouseLeave(id, param);
}

PMatchEntryCharacters::PMatchEntryCharacters()
{
    RegisterChildCreator(&NewPane<PMatchEntrySublist>, SStaticID {kMcList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kMcPager});
}

int PMatchEntryCharacters::OnInitialUpdate()
{
    // This is only the starting state. ShowTab and SetReplaceAllState later set the same button
    // from the stored replace-all state.
    if (CPane* button = GetChildByIndex(kMcReplaceAll))
        button->Enable(IsTeamLeadSlot(CGameContext::GetInstance()->GetMySlot()) ? 1 : 0);
    return TAutoPrevNextCtrl::OnInitialUpdate();
}

void PMatchEntryCharacters::FillSlotPlayers(std::uint8_t slot)
{
    PMatchEntrySublist* list = List();
    if (!list)
        return;
    // Stays empty when nobody sits in the seat. The list is still filled from it at the end, which
    // clears the previous manager's candidates.
    std::vector<ZRef<InstantYrPlayerAug>> rows;
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* user = ctx.FindUserBySlot(slot);
    if (user) {
        // The pointers refer to the user's own records, so those must not change while this method
        // runs. They also serve as the keys of the conditions map.
        std::vector<SUserTeamRecord const*> records;
        for (SUserTeamRecord const& r : user->teamRecords)
            records.push_back(&r);
        // The seat user's cards: the local user's are the card pool's, the
        // others' came with their room state.
        CCardPool others;
        // Declared outside the choice below because `pool` may point to it until the last
        // candidate is rated.
        others.AssignCards(user->cards);
        CCardPool* pool = ctx.FindMyUser() == user ? CMyCardPool::GetInstance() : &others;
        // The card condition of a record: more than 15 of its players up
        // to code 32, each with a usable card.
        std::map<SUserTeamRecord const*, bool> conditions;
        // Worked out once per record before the candidates, since each player is rated under the
        // condition of the record he is taken from.
        for (SUserTeamRecord const* r : records) {
            ZList<std::int32_t> ids;
            for (OBMMPlayer const& p : r->players)
                if (p.positions[0] <= ePOS_SUB)
                    ids.AddTail(static_cast<std::int32_t>(p.playerId));
            conditions[r] = pool->HasCardsForAll(ids);
        }
        const auto owner = static_cast<std::uint32_t>(ctx.GetUserKeyBySlot(slot));
        // BuildCandidates decides who is listed and in which order. The inner loop finds each
        // one's full data again: the first record holding the player supplies it, and the break
        // keeps him from being added once per team.
        for (SMatchEntryCandidate const& c : BuildCandidates(records, owner)) {
            for (SUserTeamRecord const* r : records) {
                OBMMPlayer const* found = nullptr;
                for (OBMMPlayer const& p : r->players)
                    if (p.playerId == c.playerId)
                        found = &p;
                if (!found)
                    continue;
                INSTANTPLAYER shown;
                shown.Fill(*found, false, pool, 0, true, 0);
                // The bonus steps need the filled attributes, so Fill comes first. The side's
                // bonus is always off here, unlike in FillEntry, so a player can rate lower as a
                // candidate than in the entry.
                shown.AddBonusSteps(pool, conditions[r], false, nullptr);
                rows.push_back(ZRef<InstantYrPlayerAug>(new SMatchEntrySubInstantPlayer(shown, c.owner)));
                break;
            }
        }
    }
    MeFill(*list, rows);
    LogInfo("[PMatchEntryCharacters::FillSlotPlayers] seat %d: %d candidates", static_cast<int>(slot),
            static_cast<int>(rows.size()));
}

PMatchEntrySubOpponent::PMatchEntrySubOpponent()
{
    RegisterChildCreator(&NewPane<PMatchEntrySubOpponentList>, SStaticID {kMoList});
    RegisterChildCreator(&NewPane<PPositionList>, SStaticID {kMoPitch});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kMoPager});
}

void PMatchEntrySubOpponent::OnLayoutLoaded()
{
    if (auto* pitch = GetChild<PPositionList>(kMoPitch))
        pitch->SetSmall(true);
    const int nation = GetNationCode();
    // Codes 4 to 7, both ends included, replace the label; with other codes it keeps the text from
    // the layout.
    if (nation >= 4 && nation <= 7)
        SetPaneText(GetChildByIndex(kMoStaminaLabel), Localized(u"For Central : 체력"));
}

// ---- tabs

PMatchEntrySubTab::PMatchEntrySubTab()
{
    for (int i = 0; i < 3; ++i)
        RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {i});
}

CSelCtrl* PMatchEntrySubTab::ActiveSelector()
{
    // A negative selector means that no tab row fits the number of managers. Callers must be ready
    // for null.
    return m_tabs.selector < 0 ? nullptr : GetChild<CSelCtrl>(m_tabs.selector);
}

int PMatchEntrySubTab::OnInitialUpdate()
{
    Refresh();
    return CInrCtrl::OnInitialUpdate();
}

void PMatchEntrySubTab::Refresh()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // Everything below follows from this layout. At most one of the three selectors is shown; with
    // a negative index all are hidden and the method stops there.
    m_tabs = MatchEntryTabs(MatchEntryUsersPerSide(ctx));
    for (int s = 0; s < 3; ++s)
        if (CPane* selector = GetChildByIndex(s))
            selector->Show(s == m_tabs.selector ? 1 : 0, 0);
    CSelCtrl* selector = ActiveSelector();
    if (!selector)
        return;
    const std::uint8_t base = GetTeamBaseSlot(ctx.GetMySlot());
    selector->Items().RemoveAll();
    // The rows carry no data of their own. They only set the number of items, and RefreshItems
    // must run before the row panes are fetched and dressed below.
    for (int t = 0; t < m_tabs.tabCount; ++t)
        selector->Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
    selector->RefreshItems(0);
    for (int t = 0; t < m_tabs.tabCount; ++t) {
        CPane* row = selector->GetChildByIndex(t);
        auto* button = row ? dynamic_cast<CRawBtnCtrl*>(RowButton(row)) : nullptr;
        if (!button)
            continue;
        // The last tab belongs to the opponents, the ones before it to the seats counted from the
        // base. With 4 tabs, t 0 to 2 are seats base to base + 2 and t 3 has no user.
        const bool opponents = t == m_tabs.tabCount - 1;
        USERINFO* user = opponents || base == kNoSlot ? nullptr : ctx.FindUserBySlot(std::uint8_t(base + t));
        // The records walked last to first name the tab: the first record
        // has the last word. The opponents' tab keeps its layout text.
        const bool present = user && !user->teamRecords.empty();
        if (present)
            for (auto r = user->teamRecords.rbegin(); r != user->teamRecords.rend(); ++r) {
                const std::u16string text = EscapeMarkupText(MeText(r->profile.GetTeamName()));
                button->SetText(text, 0);
                button->SetTooltipText(text);
            }
        // An empty seat and the opponents' tab both pass 0, and the image is chosen from this
        // value together with `present`.
        const std::uint32_t value = user ? user->teamValue : 0;
        for (BTN_STATE s : {BTN_STATE_NORMAL, BTN_STATE_ROLLOVER})
            button->TStateMachine<BTN_STATE>::SetStateData(
                s, new BTNSTATEDATA(MatchEntryTabImage(m_tabs, s == BTN_STATE_ROLLOVER, present, value), 0xffffffff));
        // Going through DISABLED makes the next line a real change of state even if the button was
        // already normal, so it takes up the images just set.
        button->SetBtnState(BTN_STATE_DISABLED);
        button->SetBtnState(BTN_STATE_NORMAL);
    }
    // The first manager's candidates come first.
    selector->SelectItem(-1, 0, 0);
    // The selection was cleared just above so that picking tab 0 counts as a change even if it was
    // selected before. OnChildSelChanged then brings up the page and its content.
    selector->SelectItem(0, 1, 0);
}

int PMatchEntrySubTab::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    CSelCtrl* selector = ActiveSelector();
    // Only a change of the active row itself counts, not one from a child inside it or from one of
    // the hidden selectors.
    if (selector && id && !id->Next() && id->Index() == m_tabs.selector)
        if (auto* sub = dynamic_cast<PMatchEntrySub*>(GetParent())) {
            // With 4 tabs, selection 3 is the opponents' page and 0 to 2 are managers. The page is
            // switched first, then ShowTab fills it.
            sub->ShowPage(selector->GetCurSel() + 1 == m_tabs.tabCount);
            sub->ShowTab();
        }
    return CInrCtrl::OnChildSelChanged(id, param);
}

// ---- the managers' pane

PMatchEntrySub::PMatchEntrySub()
{
    RegisterChildCreator(&NewPane<PMatchEntryCharacters>, SStaticID {kMsCharacters});
    RegisterChildCreator(&NewPane<PMatchEntrySubOpponent>, SStaticID {kMsOpponent});
    RegisterChildCreator(&NewPane<PMatchEntrySubTab>, SStaticID {kMsTabs});
}

int PMatchEntrySub::OnInitialUpdate()
{
    // ShowTab takes the button's state from here, so an earlier replace-all must be forgotten
    // before the pane starts again.
    m_replaceAll.Reset();
    return CInrCtrl::OnInitialUpdate();
}

int PMatchEntrySub::GetTabCode()
{
    PMatchEntrySubTab* tabs = Tabs();
    CSelCtrl* selector = tabs ? tabs->ActiveSelector() : nullptr;
    // A missing tab pane and a hidden tab row both give the opponents' code, so ShowTab then fills
    // no manager's page.
    return selector ? MatchEntryTabCode(tabs->Tabs(), selector->GetCurSel()) : kMatchEntryOpponentTab;
}

void PMatchEntrySub::SetReplaceAllState(bool enable)
{
    // The current tab is stored with the state, which lets ShowTab decide for each tab later. The
    // button is set directly below because this call does not go through ShowTab.
    m_replaceAll.SetState(enable, GetTabCode());
    if (PMatchEntryCharacters* page = Characters())
        if (CPane* button = page->GetChildByIndex(kMcReplaceAll))
            button->Enable(enable ? 1 : 0);
}

void PMatchEntrySub::ShowPage(bool opponents)
{
    // Only the background and the visibility of the two pages change here; the content comes from
    // ShowTab.
    if (auto* background = dynamic_cast<CImgCtrl*>(GetChildByIndex(kMsBackground)))
        background->SetState(opponents ? 1 : 0);
    if (CPane* page = Characters())
        page->Show(opponents ? 0 : 1, 0);
    if (CPane* page = Opponent())
        page->Show(opponents ? 1 : 0, 0);
}

void PMatchEntrySub::ShowTab()
{
    const int tab = GetTabCode();
    if (tab < kMatchEntryOpponentTab) {
        PMatchEntryCharacters* page = Characters();
        if (!page)
            return;
        const std::uint8_t base = GetTeamBaseSlot(CGameContext::GetInstance()->GetMySlot());
        // The tab code is the offset from the base seat: base 5 and tab 2 give seat 7. Without a
        // base seat the list keeps what it had, and only the button is updated.
        if (base != kNoSlot)
            page->FillSlotPlayers(std::uint8_t(base + tab));
        if (CPane* button = page->GetChildByIndex(kMcReplaceAll))
            button->Enable(m_replaceAll.EnabledFor(tab) ? 1 : 0);
        return;
    }
    // The opponents' list is only refreshed from the records it already holds; nothing is loaded
    // into it here.
    if (PMatchEntrySubOpponent* page = Opponent())
        if (PMatchEntrySubOpponentList* list = page->List())
            list->RefreshItems(1);
}

void RegisterMatchEntryPanes(CPane& screen)
{
    // This must run before the screen creates these two children, because the registered creator
    // decides which class each of them gets.
    screen.RegisterChildCreator(&NewPane<PMatchEntryMain>, SStaticID {35});
    screen.RegisterChildCreator(&NewPane<PMatchEntrySub>, SStaticID {36});
}
