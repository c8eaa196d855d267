/*
 * Turns a squad into its packet form and back, sets it to its start state and answers lookups on
 * its players, cards and co-op entries. Write and Read go through the same fields in the same
 * order with nothing in the message to mark them, so a change to one needs the same change in the
 * other. The co-op block comes last and has its own pair of methods. Read empties each container
 * just before filling it, so an error half way leaves the squad partly new and partly old. The
 * decks are not part of the message and keep their values through a Read.
 */
#include "client/data/managers/instantteam.h"
#include "client/data/static/offlineresults.h"

#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

#include <algorithm>
#include <vector>

void SCoopBlock::Write(CSendPacket& out) const
{
    out.WriteU8(active);
    // An inactive block is this single zero byte; Read stops at the same point.
    if (!active)
        return;
    for (std::uint32_t v : values)
        out.WriteU32(v);
    out.WriteU8(static_cast<std::uint8_t>(players.GetCount()));
    // The map keys are not sent: Read numbers the players from 0 in the order they arrive.
    for (const auto& e : players)
        out.WriteBytes(&e.value, sizeof e.value);
    for (const SEntry& e : entries) {
        // Held in one byte but sent as a full word, which Read narrows again.
        out.WriteU32(e.value);
        out.WriteU8(static_cast<std::uint8_t>(e.bytes.GetCount()));
        for (int i = 0; i < e.bytes.GetCount(); ++i)
            out.WriteU8(e.bytes[i]);
    }
}

void SCoopBlock::Reset()
{
    active = 0;
    std::fill(std::begin(values), std::end(values), 0u);
    players.RemoveAll();
    for (SEntry& e : entries) {
        // The same 4 that a newly made entry has, so a reset block matches a fresh one.
        e.value = 4;
        e.bytes.RemoveAll();
    }
}

INSTANTTEAM::INSTANTTEAM() { Clear(); }

void INSTANTTEAM::Clear()
{
    OwnerId = SquadKind = TeamId = 0;
    LinkA = LinkB = 0;
    TeamByte = TeamWord = 0;
    Order.RemoveAll();
    CodeOrder.RemoveAll();
    Players.RemoveAll();
    ResetCards();
    ModeByte = 0;
    ModeWord = -1;
    for (SFormationSlots& s : TacticSets)
        s.Clear();
    Coop.Reset();
    for (SDeck& d : Decks)
        d.Init();
}

void INSTANTTEAM::ResetCards()
{
    Cards.RemoveAll();
    // An empty list is put under key 0, so that FindCards(0) gives a list and not null after a
    // reset.
    Cards.SetAt(0, ZList<SCard> {});
}

const ZList<SCard>* INSTANTTEAM::FindCards(std::int32_t key) const { return Cards.Lookup(key); }

// Replaces the whole list under the key, adding the key if it is new; the other groups stay as
// they are.
void INSTANTTEAM::SetCards(const ZList<SCard>& cards, std::int32_t key) { Cards.GetOrAdd(key) = cards; }

bool COfflineGameResultMgr::IsPlayerInBonus(const INSTANTTEAM& team, std::int32_t playerId)
{
    return team.GetPlayer(static_cast<std::uint32_t>(playerId)) != nullptr && GetTrainingBonus(playerId) != 0;
}

// Null both for an unknown id and for an entry without a player. The pointer leads into the shared
// holder, so it is good while the map or another reference keeps that holder, and the player can
// be changed through it even on a const squad.
INSTANTPLAYER* INSTANTTEAM::GetPlayer(std::uint32_t id) const
{
    const auto* p = Players.Lookup(static_cast<std::int32_t>(id));
    return p && *p ? &(*p)->value : nullptr;
}

// Searches by the player id inside the entry, not by the map key. The result is 0 for an inactive
// block as well as for a player who is not listed.
std::uint32_t INSTANTTEAM::FindCoopValue(std::uint32_t playerId) const
{
    if (!Coop.active)
        return 0;
    for (const auto& e : Coop.players)
        if (e.value.playerId == playerId)
            return e.value.value;
    return 0;
}

// The result is the map key, the same index that the entries' byte lists use in FillCoopPlayers.
// It does not look at the active flag, and 255 means not found.
std::uint8_t INSTANTTEAM::FindCoopIndex(std::uint32_t playerId) const
{
    for (const auto& e : Coop.players)
        if (e.value.playerId == playerId)
            return e.key;
    return 255;
}

// ------------------------------------------------------------------- wire

void INSTANTTEAM::Read(CInPacket& in, CAuctionStdPrice* prices)
{
    OwnerId = in.ReadU32();
    SquadKind = in.ReadU32();
    TeamId = in.ReadU32();
    TeamName = in.ReadString();
    LinkA = in.ReadU32();
    LinkB = in.ReadU32();
    TeamByte = in.ReadU8();
    TeamWord = in.ReadU32();
    ModeByte = in.ReadU8();
    ModeWord = static_cast<std::int32_t>(in.ReadU32());
    // Done before the groups are read, so key 0 has a list even when the message brings no group
    // for it.
    ResetCards();
    // A four-byte count as Write sends it; 8 covers the key and card count at the head of each
    // group.
    const std::uint32_t groups = in.ReadBoundedCount(4, 8);
    for (std::uint32_t g = 0; g < groups; ++g) {
        const auto key = static_cast<std::int32_t>(in.ReadU32());
        const std::uint32_t n = in.ReadBoundedCount(4, 1);
        ZList<SCard> cards;
        for (std::uint32_t i = 0; i < n; ++i)
            cards.AddTailNew()->ReadWithStdPrice(in, prices);
        Cards.SetAt(key, cards);
    }
    Players.RemoveAll();
    const std::uint32_t players = in.ReadBoundedCount(1, 4);
    for (std::uint32_t i = 0; i < players; ++i) {
        const auto id = static_cast<std::int32_t>(in.ReadU32());
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        p->value.Read(in, prices);
        Players.SetAt(id, p);
    }
    for (ZArray<std::int32_t>* list : {&Order, &CodeOrder}) {
        list->RemoveAll();
        const std::uint32_t n = in.ReadBoundedCount(1, 4);
        for (std::uint32_t i = 0; i < n; ++i)
            list->Add(static_cast<std::int32_t>(in.ReadU32()));
    }
    // Four packed sets of 134 bytes, 536 in all, copied as they lie in memory, so a change to
    // SFormationSlots changes the message too.
    in.ReadBytes(TacticSets, sizeof TacticSets);
    SkillItems.RemoveAll();
    const std::uint32_t skills = in.ReadBoundedCount(2, OBSkillInventory::kSize);
    for (std::uint32_t i = 0; i < skills; ++i)
        in.ReadBytes(SkillItems.AddTailNew()->bytes, OBSkillInventory::kSize);
    Coop.Read(in);
}

void SCoopBlock::Read(CInPacket& in)
{
    Reset();
    active = in.ReadU8();
    if (!active)
        return;
    for (std::uint32_t& v : values)
        v = in.ReadU32();
    const std::uint32_t n = in.ReadBoundedCount(1, sizeof(SCoopCareerMatchInstantPlayer));
    for (std::uint32_t i = 0; i < n; ++i) {
        SCoopCareerMatchInstantPlayer e;
        in.ReadBytes(&e, sizeof e);
        players.SetAt(static_cast<std::uint8_t>(i), e);
    }
    for (SEntry& e : entries) {
        e.value = static_cast<std::uint8_t>(in.ReadU32());
        const std::uint32_t m = in.ReadBoundedCount(1, 1);
        for (std::uint32_t i = 0; i < m; ++i)
            e.bytes.Add(in.ReadU8());
    }
}

void INSTANTTEAM::Write(CSendPacket& out, CAuctionStdPrice* prices) const
{
    out.WriteU32(OwnerId);
    out.WriteU32(SquadKind);
    out.WriteU32(TeamId);
    out.WriteString(TeamName);
    out.WriteU32(LinkA);
    out.WriteU32(LinkB);
    out.WriteU8(static_cast<std::uint8_t>(TeamByte));
    out.WriteU32(TeamWord);
    out.WriteU8(static_cast<std::uint8_t>(ModeByte));
    out.WriteU32(static_cast<std::uint32_t>(ModeWord));
    out.WriteU32(Cards.GetCount());
    for (const auto& g : Cards) {
        out.WriteU32(static_cast<std::uint32_t>(g.key));
        out.WriteU32(static_cast<std::uint32_t>(g.value.GetCount()));
        for (const SCard& c : g.value)
            c.Write(out, prices);
    }
    out.WriteU8(static_cast<std::uint8_t>(Players.GetCount()));
    for (const auto& p : Players) {
        // The id sent is the player's own and not his map key; Read files him under it. The
        // reference is followed untested, so each entry must hold a player.
        out.WriteU32(p.value->value.PlayerId);
        p.value->value.Write(out, prices);
    }
    for (const ZArray<std::int32_t>* list : {&Order, &CodeOrder}) {
        out.WriteU8(static_cast<std::uint8_t>(list->GetCount()));
        for (int i = list->GetCount() - 1; i >= 0; --i)
            out.WriteU32(static_cast<std::uint32_t>((*list)[i]));
    }
    out.WriteBytes(TacticSets, sizeof TacticSets);
    out.WriteU16(static_cast<std::uint16_t>(SkillItems.GetCount()));
    for (const OBSkillInventory& s : SkillItems)
        out.WriteBytes(s.bytes, OBSkillInventory::kSize);
    Coop.Write(out);
}
