// The user team record reader.
#include "client/data/managers/userteaminfo.h"

#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/rules/card.h"
#include "client/data/rules/decksystem.h"
#include "client/data/static/features.h"
#include "client/net/packet.h"

namespace {

// Fills an SUserInfoResult either from the wire or from the session's own data, then answers small
// questions on it or turns it into a team. The three numbers are tested during the read because
// nothing in the record itself says whether the trailing sections are present. Reader and sender
// must therefore agree on the switches, or the bytes at the end are misread or left over.
constexpr int kFormationRecordsFeature = 36, kDecksFeature = 46, kCoopFeature = 52;

// Every element of the record's counted lists starts with a 4-byte field,
// so a count the remaining bytes cannot hold at that size is refused before
// any element is added.
constexpr std::uint32_t kMinElementBytes = 4;

// A count read as signed: zero or negative reads nothing. A positive count
// the message cannot hold throws the short-read error at once.
std::int32_t Count(CInPacket& in)
{
    // The position is kept because the count is read twice: once to look at its sign, then by the
    // bounded read. With 40 bytes left after the count, 10 passes and 11 throws.
    const std::uint32_t start = in.GetReadPos();
    if (static_cast<std::int32_t>(in.ReadU32()) <= 0)
        return 0;
    // Without this step back the bounded read would take the four bytes after the count as the
    // count.
    in.SetReadPos(start);
    return static_cast<std::int32_t>(in.ReadBoundedCount(4, kMinElementBytes));
}

std::uint8_t Flag(CInPacket& in) { return in.ReadU8() ? 1 : 0; }

} // namespace

void ReadUserTeamInfo(SUserInfoResult& r, CInPacket& in)
{
    r.header[0] = in.ReadU32();
    r.header[1] = in.ReadU32();
    r.name = in.ReadString();
    r.value = Flag(in);
    // The arrays' sizes are part of the wire layout: 3, 3 and 4 elements make up the ten values,
    // so resizing one shifts everything after it.
    for (std::int32_t& v : r.idsA)
        v = static_cast<std::int32_t>(in.ReadU32());
    for (std::uint32_t& v : r.valuesA)
        v = in.ReadU32();
    for (std::int32_t& v : r.idsB)
        v = static_cast<std::int32_t>(in.ReadU32());
    r.word = in.ReadU16();
    r.valueB = in.ReadU32();
    r.profile.Read(in);

    r.cards.RemoveAll();
    // This read also hands the price and rate to the shared CAuctionStdPriceClient, so reading a
    // record changes state outside the result.
    for (std::int32_t n = Count(in); n > 0; --n)
        r.cards.AddTailNew()->ReadWithStdPrice(in);
    r.players.RemoveAll();
    // One unsigned byte, so at most 255 players and no bound checked ahead. If the message ends
    // inside a player, that player is already in the list.
    for (std::uint8_t n = in.ReadU8(); n > 0; --n)
        r.players.AddTailNew()->Read(in);
    r.quests.RemoveAll();
    for (std::int32_t n = Count(in); n > 0; --n) {
        // The key is known only once the record has been read, hence the local. A later record
        // with the same id replaces the earlier one.
        QuestRecord q;
        q.Read(in);
        r.quests.SetAt(q.questId, q);
    }
    r.freeData.RemoveAll();
    for (std::int32_t n = Count(in); n > 0; --n) {
        FreeData f;
        f.Read(in);
        r.freeData.SetAt(f.id, f);
    }
    r.badges.RemoveAll();
    for (std::int32_t n = Count(in); n > 0; --n)
        *r.badges.AddTailNew() = static_cast<eBADGE_ID>(in.ReadU32());
    r.flags[0] = Flag(in);
    r.flags[1] = Flag(in);
    r.member.Read(in);
    r.memberByte = in.ReadU8();
    for (std::uint32_t& v : r.memberValues)
        v = in.ReadU32();
    for (ZXStringW& t : r.texts)
        t = in.ReadString();
    in.ReadBytes(r.block536, sizeof r.block536);

    if (IsFeatureOn(kFormationRecordsFeature)) {
        r.formationRecords.RemoveAll();
        for (std::int32_t n = Count(in); n > 0; --n) {
            SFormationWorldTourRecord record;
            record.Read(in);
            // Two levels: formationId picks the map and againstId the record in it, so a repeated
            // pair overwrites.
            FormationRecordMap& map = GetFormationRecordMap(r.formationRecords, static_cast<int>(record.formationId));
            GetFormationRecord(map, static_cast<int>(record.againstId)) = record;
        }
    }
    if (IsFeatureOn(kDecksFeature)) {
        r.decks.RemoveAll();
        for (std::int32_t n = Count(in); n > 0; --n) {
            SDeck deck;
            deck.Read(in);
            r.decks.SetAt(deck.deckId, deck);
        }
    }
    if (IsFeatureOn(kCoopFeature)) {
        r.coopValue = in.ReadU32();
        for (auto& pair : r.coopPairs)
            for (std::uint32_t& v : pair)
                v = in.ReadU32();
        r.coopResults.RemoveAll();
        for (std::uint8_t n = in.ReadU8(); n > 0; --n)
            AppendCoopInstanceResult(in, r.coopResults);
    }
}

void FillUserTeamInfoFromLocal(SUserInfoResult& r, const SLocalUserTeamSources& local)
{
    // Codes 0 to 32 pass the test below; 33 and above stay out of the player list.
    constexpr std::uint16_t kSub = 32;
    r.name = local.name;
    r.cards.RemoveAll();
    if (local.cards)
        local.cards->CopyCards(r.cards);
    r.players.RemoveAll();
    r.quests.RemoveAll();
    r.freeData.RemoveAll();
    if (const COBLeagueContext* league = local.league) {
        r.profile = league->m_teamBlock;
        for (const OBMMPlayer& p : league->m_squad)
            if (p.positions[0] <= kSub)
                r.players.AddTail(p);
        // Bounded by both sizes, so neither array is overrun if one of them changes.
        for (int i = 0; i < COBLeagueContext::kTacticBlocks && i < SUserInfoResult::kTacticSets; ++i)
            r.tacticSets[i] = league->m_tactics[i];
        for (const auto& q : league->m_quests)
            r.quests.SetAt(q.key, q.value);
        for (const auto& f : league->m_freeData)
            r.freeData.SetAt(static_cast<std::int32_t>(f.key), f.value);
    }
    r.badges.RemoveAll();
    if (local.badges)
        for (eBADGE_ID b : *local.badges)
            r.badges.AddTail(b);
    r.decks.RemoveAll();
    if (local.decks)
        for (const auto& d : local.decks->Decks())
            r.decks.SetAt(d.key, d.value);
    // A non-null texts must point at four strings at least; null gives four empty ones.
    for (int i = 0; i < 4; ++i)
        r.texts[i] = local.texts ? local.texts[i] : ZXStringW();
}

void CopyBadgeList(const std::vector<std::uint32_t>& list, ZList<eBADGE_ID>& own)
{
    own.RemoveAll();
    for (std::uint32_t b : list)
        own.AddTail(static_cast<eBADGE_ID>(b));
}

void MakeLocalUserInfoResult(SUserInfoResult& r)
{
    // Held until the function ends, because local.league is only a raw pointer to the context.
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    CMyInfo* me = CMyInfo::GetInstance();
    SLocalUserTeamSources local;
    local.league = league.get();
    local.cards = CMyCardPool::GetInstance();
    // The user's decks as message 345 left them.
    local.decks = CDeckSystemBase::GetInstance();
    local.badges = &me->m_ownBadges;
    local.name = me->GetNickname();
    // local.texts is still null here, so the four texts come out empty.
    FillUserTeamInfoFromLocal(r, local);
    if (me->m_user)
        r.header[0] = me->m_user->userId;
}

const FreeData* FindFreeData(std::int32_t key, const SUserInfoResult& result) { return result.freeData.Lookup(key); }

int CountFlaggedQuests(const SUserInfoResult& result)
{
    int n = 0;
    // The comparison adds 0 or 1, so a flag value above 1 still counts once.
    for (const auto& q : result.quests)
        n += q.value.complete != 0;
    return n;
}

void FillTeamFromUserInfo(INSTANTTEAM& team, const SUserInfoResult& user)
{
    SUserBaseInfo const& base = user.profile;
    team.OwnerId = base.GetUserId();
    team.TeamId = static_cast<std::uint32_t>(base.GetTeamId());
    team.TeamByte = base.U32(SUserBaseInfo::kOwnCrestAt);
    team.TeamWord = base.U32(72);
    team.ModeByte = base.block[76];
    team.ModeWord = static_cast<std::int32_t>(base.U32(497));
    // The team's own count sets the limit, so the result must hold at least kSets tactic sets.
    for (int s = 0; s < INSTANTTEAM::kSets; ++s)
        team.TacticSets[s] = user.tacticSets[s];
    team.SetCards(user.cards, 0);
}
