// Squad arrangement: the formation's eleven, substitutes and reserves,
// the two orders, validation, swaps, replacements and deck activation.
#include "client/data/managers/instantteam.h"

#include "client/data/rules/card.h"
#include "client/data/static/permanentdata.h"

#include <algorithm>
#include <vector>

namespace {

// Lets a caller pass its own static data; the result is still null when none has been published,
// so callers test it.
const COBPermanentData* DataOr(const COBPermanentData* data)
{
    return data ? data : COBPermanentData::Published();
}

// A set number outside 0 to 3 falls back to set 0: both -1 and 4 give 0.
int SetIndex(int set) { return set >= 0 && set < INSTANTTEAM::kSets ? set : 0; }

// Takes the low byte alone, so a stored 0x011B gives 27.
std::int16_t FormationCode(const OBFormation& f, int i) { return static_cast<std::int16_t>(f.positions[i] & 0xFF); }

// Writes the code for every tactic set, not just for the one being arranged.
void SetAllCodes(INSTANTPLAYER& p, std::int16_t code)
{
    for (std::int16_t& c : p.PositionCodes)
        c = code;
}

} // namespace

// The clamped id is stored even when the caller only wants to check the set, as ValidateSet does.
// With 20 formations an id of 0 becomes 1 and 50 becomes 21; the search may still find nothing, so
// callers test for null.
const OBFormation* INSTANTTEAM::ClampedFormation(int set, const COBPermanentData* data)
{
    data = DataOr(data);
    if (!data)
        return nullptr;
    SFormationSlots& s = TacticSets[SetIndex(set)];
    const auto most = static_cast<std::uint32_t>(data->m_formations.GetCount()) + 1;
    s.formationId = std::clamp<std::uint32_t>(s.formationId, 1, most);
    return data->FindFormation(static_cast<std::int32_t>(s.formationId));
}

bool INSTANTTEAM::InOrder(std::int32_t id) const
{
    for (int i = 0; i < Order.GetCount(); ++i)
        if (Order[i] == id)
            return true;
    return false;
}

// When several players share the code, the first in map order is taken.
INSTANTPLAYER* INSTANTTEAM::FindPlayerByCode(std::int16_t code, int set) const
{
    const int s = SetIndex(set);
    for (const auto& p : Players)
        if (p.value && p.value->value.PositionCodes[s] == code)
            return &p.value->value;
    return nullptr;
}

// Judged by set 0, whichever set the caller is working on; an unknown id is no starter.
bool INSTANTTEAM::IsStarter(std::uint32_t id) const
{
    const INSTANTPLAYER* p = GetPlayer(id);
    return p && p->PositionCodes[0] < ePOS_SUB;
}

// Rebuilds Order as the formation's places, then the marked substitutes, then the others, with
// locked and ePOS_TRA players last. It then sorts CodeOrder and renews the deck results. When a
// place must be filled and is not, it returns 0 with Order holding just the places found so far
// and CodeOrder unchanged.
int INSTANTTEAM::ArrangeSquad(bool allowMissing, int set, const COBPermanentData* data)
{
    const int s = SetIndex(set);
    const OBFormation* formation = ClampedFormation(s, data);
    // No formation with the clamped id: nothing can be placed.
    if (!formation)
        return 0;
    Order.RemoveAll();
    const int players = static_cast<int>(Players.GetCount());
    // Without allowMissing a squad of 8 is checked on places 0 to 7 only; with it, all eleven
    // places are tried and gaps are passed over.
    for (int i = 0; i <= 10 && (i < players || allowMissing); ++i) {
        const INSTANTPLAYER* p = FindPlayerByCode(FormationCode(*formation, i), s);
        if (p)
            Order.Add(static_cast<std::int32_t>(p->PlayerId));
        else if (!allowMissing)
            return 0;
    }
    int subs = 0;
    for (const auto& e : Players) {
        // Every player already marked goes in, even beyond five; the limit applies only to the
        // players moved up below.
        if (e.value->value.PositionCodes[s] == ePOS_SUB) {
            Order.Add(e.key);
            ++subs;
        }
    }
    for (const auto& e : Players) {
        INSTANTPLAYER& p = e.value->value;
        const std::int16_t code = p.PositionCodes[s];
        // Skips those placed above. A player with a starter's code that the formation does not use
        // is not in Order yet, so he goes on and gets a new code.
        if (code <= ePOS_SUB && InOrder(e.key))
            continue;
        // Held back for the last pass, so that they neither take a free substitute place nor come
        // before the reserves.
        if (code == ePOS_LOCK || code == ePOS_TRA)
            continue;
        // Free places go to the first players in map order: with three marked, the next two get
        // code 32 in every set.
        if (subs < kMaxSubstitutes) {
            SetAllCodes(p, ePOS_SUB);
            // With the bench full, an unplaced starter's code such as 20 turns into 33, while
            // codes from 33 to 35 are kept.
            ++subs;
        } else if (code < ePOS_SUB || code >= ePOS_NONE) {
            SetAllCodes(p, ePOS_RES);
        }
        Order.Add(e.key);
    }
    for (const auto& e : Players) {
        INSTANTPLAYER& p = e.value->value;
        const std::int16_t code = p.PositionCodes[s];
        if (code == ePOS_LOCK || code == ePOS_TRA) {
            Order.Add(e.key);
            // Carries the code over to the other sets, so the player is held out of those as well.
            SetAllCodes(p, code);
        }
    }
    CodeOrder.RemoveAll();
    // Insertion sort by code: a player goes before the first one with a higher code, so equal
    // codes keep map order. Codes 32, 5, 32 for A, B, C give B, A, C.
    for (const auto& e : Players) {
        const std::int16_t code = e.value->value.PositionCodes[s];
        int at = CodeOrder.GetCount();
        for (int i = 0; i < CodeOrder.GetCount(); ++i) {
            const INSTANTPLAYER* q = GetPlayer(static_cast<std::uint32_t>(CodeOrder[i]));
            if (q && q->PositionCodes[s] > code) {
                at = i;
                break;
            }
        }
        CodeOrder.InsertAt(at, e.key);
    }
    // Comes last because it walks Order and looks at the codes settled above.
    ActivateDecks(data);
    return 1;
}

bool INSTANTTEAM::ValidateSet(int set, const COBPermanentData* data)
{
    const int s = SetIndex(set);
    const OBFormation* formation = ClampedFormation(s, data);
    if (!formation)
        return false;
    const int players = static_cast<int>(Players.GetCount());
    // A squad of fewer than eleven can pass this loop, but the count below then turns it down.
    for (int i = 0; i < players && i <= 10; ++i)
        if (!FindPlayerByCode(FormationCode(*formation, i), s))
            return false;
    return players >= kMinPlayersForSet;
}

void INSTANTTEAM::ApplyFormationPositions(int set, const COBPermanentData* data)
{
    const int s = SetIndex(set);
    const OBFormation* formation = ClampedFormation(s, data);
    if (!formation)
        return;
    // Pairs the i-th player of Order with the formation's i-th place, so Order must already have
    // the starters first, as ArrangeSquad leaves it. A substitute or reserve among the first
    // eleven keeps his code and still uses up the place.
    for (int i = 0; i < Order.GetCount() && i < 11; ++i) {
        INSTANTPLAYER* p = GetPlayer(static_cast<std::uint32_t>(Order[i]));
        if (p && p->PositionCodes[s] < ePOS_SUB)
            p->PositionCodes[s] = FormationCode(*formation, i);
    }
}

void INSTANTTEAM::SwapPlayers(std::uint32_t a, std::uint32_t b, int set)
{
    const int s = SetIndex(set);
    // Puts the starter in a, so that the branch below has one direction to handle: A goes out and
    // B comes in.
    if (!IsStarter(a) && IsStarter(b))
        std::swap(a, b);
    INSTANTPLAYER* A = GetPlayer(a);
    INSTANTPLAYER* B = GetPlayer(b);
    if (!A || !B)
        return;
    // Unless a starter of this set gives way to a non-starter, the swap touches this set's code
    // alone.
    if (B->PositionCodes[s] < ePOS_SUB || A->PositionCodes[s] >= ePOS_SUB) {
        std::swap(A->PositionCodes[s], B->PositionCodes[s]);
    } else {
        // A starter leaving hands over his roles in set 0, his slot mark and his codes in all four
        // sets. With 27 against 32 in this set, B ends at 27 and A at 32.
        for (std::uint32_t& role : TacticSets[0].roles)
            if (role == a)
                role = b;
        B->SlotFlag = A->SlotFlag;
        B->SlotValue = A->SlotValue;
        A->SlotFlag = A->SlotValue = 0;
        std::swap(A->PositionCodes, B->PositionCodes);
    }
    // PositionCode repeats the low byte of this set's code and must follow it. Order and CodeOrder
    // are not rebuilt here.
    A->PositionCode = A->PositionCodes[s] & 0xFF;
    B->PositionCode = B->PositionCodes[s] & 0xFF;
}

void INSTANTTEAM::ReplacePlayer(std::uint32_t oldId, int set, const INSTANTPLAYER& newPlayer)
{
    const int s = SetIndex(set);
    INSTANTPLAYER* O = GetPlayer(oldId);
    if (!O)
        return;
    // Work goes on in a copy, since the codes are exchanged and newPlayer may not be changed.
    INSTANTPLAYER N = newPlayer;
    // Reserves and beyond pass on this set's code only. A substitute is handled like a starter
    // here: the new player inherits roles, slot mark and the codes of every set.
    if (O->PositionCodes[s] > ePOS_SUB) {
        std::swap(O->PositionCodes[s], N.PositionCodes[s]);
    } else {
        for (std::uint32_t& role : TacticSets[0].roles)
            if (role == oldId)
                role = N.PlayerId;
        N.SlotFlag = O->SlotFlag;
        N.SlotValue = O->SlotValue;
        O->SlotFlag = O->SlotValue = 0;
        std::swap(O->PositionCodes, N.PositionCodes);
    }
    N.PositionCode = N.PositionCodes[s] & 0xFF;
    // Removal has to come before the insert: if the new player has the same id, the other order
    // would delete him again. O must not be used after this.
    Players.RemoveKey(static_cast<std::int32_t>(oldId));
    ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>(N);
    Players.SetAt(static_cast<std::int32_t>(N.PlayerId), p);
}

float INSTANTTEAM::GetStartingPointTotal() const
{
    float total = 0;
    for (const auto& e : Players)
        if (e.value->value.PositionCodes[0] < ePOS_SUB)
            total += e.value->value.PointCost;
    return total;
}

// Counts starters and substitutes by their codes in set 0; at least 16 are needed before the cards
// are looked at. With no list under key 0 the pool stays empty.
bool INSTANTTEAM::AllMatchPlayersHaveCards()
{
    ZList<std::int32_t> ids;
    for (const auto& e : Players)
        if (e.value->value.PositionCodes[0] <= ePOS_SUB)
            ids.AddTail(e.key);
    if (ids.GetCount() <= 15)
        return false;
    CCardPool cards;
    if (const ZList<SCard>* own = FindCards(0))
        cards.AssignCards(*own);
    return cards.HasCardsForAll(ids);
}

void INSTANTTEAM::ActivateDecks(const COBPermanentData* data)
{
    data = DataOr(data);
    // Without a first deck the second is not evaluated either, and the results of the players in
    // Order are cleared.
    if (Decks[0].deckId == 0) {
        for (int i = 0; i < Order.GetCount(); ++i)
            if (INSTANTPLAYER* p = GetPlayer(static_cast<std::uint32_t>(Order[i])))
                p->ClearDeckResults();
        return;
    }
    // The activator works on record players, so each player of Order is copied back into that
    // form; ids with no player are left out.
    ZList<OBMMPlayer> list;
    for (int i = 0; i < Order.GetCount(); ++i) {
        const INSTANTPLAYER* p = GetPlayer(static_cast<std::uint32_t>(Order[i]));
        if (!p)
            continue;
        OBMMPlayer& m = *list.AddTailNew();
        m.playerId = p->PlayerId;
        m.levelIndex = static_cast<std::uint32_t>(p->LevelIndex);
        m.experience = p->Experience;
        m.baseStats = p->BaseStats;
        // Must follow the copy of the whole block, which would otherwise overwrite it.
        m.baseStats.gamesPlayed = p->GamesPlayed;
        m.status = p->Status;
        std::copy(std::begin(p->Accessories), std::end(p->Accessories), m.accessories);
        m.accessoryWord = p->AccessoryWord;
        m.specialKind = p->SpecialKind;
        for (int k = 0; k < 4; ++k) {
            m.positions[k] = static_cast<std::uint16_t>(p->PositionCodes[k]);
            m.positionExtras[k] = p->PositionEntries[k];
        }
    }
    CCardPool cards;
    if (const ZList<SCard>* own = FindCards(0))
        cards.AssignCards(*own);
    const DeckActivator activator(nullptr, nullptr, &cards, data);
    for (int k = 0; k < 2; ++k) {
        const SDeck& deck = Decks[k];
        if (deck.deckId == 0)
            continue;
        SatisfactionMap flags;
        const bool passed = activator.EvaluateDeck(list, deck, flags);
        const SCondition* c = data ? data->FindDeckCondition(static_cast<std::int32_t>(deck.conditionId)) : nullptr;
        std::vector<INSTANTPLAYER*> candidates;
        for (int i = 0; i < Order.GetCount(); ++i) {
            INSTANTPLAYER* p = GetPlayer(static_cast<std::uint32_t>(Order[i]));
            if (!p)
                continue;
            SDeckResult& r = p->DeckResults[k];
            // Cleared before judging, so a player who no longer qualifies does not keep an earlier
            // activation. If the deck's condition is not found, the result stays cleared.
            r = SDeckResult {};
            if (!c)
                continue;
            const std::uint8_t* fp = flags.Lookup(static_cast<std::int32_t>(p->PlayerId));
            const std::uint8_t f = fp ? *fp : 0;
            const bool a = f & eSATISFY_A, b = f & eSATISFY_B;
            // For COMBI the flag also tells which half was met: 1 for A, even when B is met too,
            // and 2 for B alone.
            switch (c->executer) {
            case eEXECUTER_OR: r.flag = a || b ? 1 : 0; break;
            case eEXECUTER_AND: r.flag = a && b ? 1 : 0; break;
            case eEXECUTER_COMBI: r.flag = a ? 1 : b ? 2 : 0; break;
            default: break;
            }
            const bool starter = p->PositionCodes[0] < ePOS_SUB;
            if (r.flag && starter)
                candidates.push_back(p);
            // Nothing is activated unless the deck passed and the player starts in set 0.
            // eTARGET_PLACED then takes every such starter, eTARGET_SATISFIED just those with a
            // flag; the best-N mode is settled after the loop, when all candidates are known.
            if (passed && starter &&
                ((deck.targetMode == eTARGET_SATISFIED && r.flag) || deck.targetMode == eTARGET_PLACED))
                r.active = 1;
            if (r.active) {
                r.a = deck.abilityId1;
                r.b = deck.abilityId2;
            }
        }
        if (passed && deck.targetMode == eTARGET_BEST_N && c) {
            // COMBI has two halves to fill, so a required count of 3 allows six players.
            const std::size_t n = c->executer == eEXECUTER_COMBI ? 2u * c->requiredCount : c->requiredCount;
            // The highest base sums come first, and the stable sort leaves equal sums in squad
            // order, so the choice is the same on each run.
            std::stable_sort(candidates.begin(), candidates.end(), [](const INSTANTPLAYER* x, const INSTANTPLAYER* y) {
                return CompareByBaseStatSum(*x, *y) < 0;
            });
            for (std::size_t i = 0; i < candidates.size() && i < n; ++i) {
                candidates[i]->DeckResults[k].active = 1;
                candidates[i]->DeckResults[k].a = deck.abilityId1;
                candidates[i]->DeckResults[k].b = deck.abilityId2;
            }
        }
    }
}

bool INSTANTTEAM::FillCoopPlayers(std::function<OBMMPlayer const*(SCoopCareerMatchInstantPlayer const&)> const& source,
                                  const COBPermanentData* data)
{
    data = DataOr(data);
    // Checked before anything is emptied, so a false return leaves the squad as it was.
    if (!data)
        return false;
    Players.RemoveAll();
    Order.RemoveAll();
    CodeOrder.RemoveAll();
    // The co-op index of every player built, by his key.
    std::vector<std::int32_t> keyOf(256, -1);
    for (const auto& e : Coop.players) {
        OBMMPlayer const* mp = source ? source(e.value) : nullptr;
        if (!mp)
            continue;
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        SInstantPlayerSources sources;
        sources.data = data;
        // Filled without a card pool and with the bonuses skipped, so the effective attributes
        // equal the record's own.
        p->value.Fill(*mp, false, nullptr, 0, true, 0, sources);
        p->value.PlayerId = mp->playerId;
        // The key is the id in the co-op entry, while PlayerId is the record's. Order and
        // CodeOrder hold the key, which is what GetPlayer looks up.
        const auto key = static_cast<std::int32_t>(e.value.playerId);
        Players.SetAt(key, p);
        Order.Add(key);
        CodeOrder.Add(key);
        keyOf[e.key] = key;
    }
    for (int s = 0; s < kSets; ++s) {
        const OBFormation* formation = data->FindFormation(static_cast<std::int32_t>(TacticSets[s].formationId));
        // A set without a known formation keeps the codes the records give.
        if (!formation)
            continue;
        // Everyone starts as a reserve, so players missing from the set's list need no further
        // step.
        for (const auto& e : Players)
            e.value->value.PositionCodes[s] = ePOS_RES;
        const ZArray<std::uint8_t>& list = Coop.entries[s].bytes;
        // Places 0 to 10 take the formation's codes and 11 to 15 code 32. An index without a
        // player still uses up its place: if the fourth is missing, the fifth keeps formation
        // place 4 and does not move up.
        for (int i = 0; i < list.GetCount() && i < 11 + kMaxSubstitutes; ++i) {
            INSTANTPLAYER* p = keyOf[list[i]] < 0 ? nullptr : GetPlayer(static_cast<std::uint32_t>(keyOf[list[i]]));
            if (!p)
                continue;
            p->PositionCodes[s] = i >= 11 ? std::int16_t(ePOS_SUB) : FormationCode(*formation, i);
        }
    }
    return true;
}

void INSTANTTEAM::RecomputeDisplayStats()
{
    CCardPool cards;
    if (const ZList<SCard>* own = FindCards(0))
        cards.AssignCards(*own);
    // Settled once for the squad and handed to each player's bonus step.
    const bool teamCard = AllMatchPlayersHaveCards();
    for (std::int32_t id : Order)
        if (INSTANTPLAYER* p = GetPlayer(static_cast<std::uint32_t>(id))) {
            // Starting again from the base block keeps repeated calls from adding the bonuses
            // twice.
            p->EffectiveStats = p->BaseStats;
            p->AddBonusSteps(&cards, teamCard, false, nullptr);
        }
}
