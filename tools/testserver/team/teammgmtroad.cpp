// The room team management commands as the server answers them.
#include "tools/testserver/team/teammgmtroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/pushmessages.h"
#include "tools/testserver/team/teameditroad.h"

#include <utility>
#include <vector>

namespace ob2test {

namespace {

// Answers the room's team requests by reading a body field by field and building the reply from
// what was read; nullopt means the body did not fit and there is no reply. AnswerTeamEdit handles
// some sub-codes itself and hands the others to AnswerRoomTeamEditMore, while AnswerRecovery and
// AnswerItemPool take bodies of their own. ReadCoopEntry only parses, and the Make functions only
// build messages from their arguments. No state is kept here between calls, so the set formations
// in the replies come from SampleSetFormation and not from earlier edits.
constexpr std::size_t kBlockBytes = 134;
constexpr std::uint16_t kTeamEditReplyId = 64, kRecoveryDoneId = 141, kItemPoolId = 89;

// The formation fills bytes 0 to 3, low byte first, and the rest stay zero: a formation of 10
// gives 0A 00 00 00 and then 130 zero bytes.
void PutSetBlock(Writer& w, std::uint32_t formation)
{
    Bytes block(kBlockBytes, 0);
    for (int i = 0; i < 4; ++i)
        block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(formation >> (8 * i));
    w.Raw(block);
}

// The four current sets and the codes of n players (8 bytes each).
bool SkipSets(Reader& r, bool byteCount)
{
    // Checks the layout only: 4 x 134 = 536 bytes of sets, a count whose width byteCount picks,
    // then 12 bytes a player. The values are dropped; what matters is that r ends up behind them.
    std::uint8_t sets[4 * kBlockBytes];
    if (!r.Raw(sets, sizeof sets))
        return false;
    std::uint16_t n = 0;
    std::uint8_t n8 = 0;
    if (byteCount ? !r.U8(n8) : !r.U16(n))
        return false;
    const int count = byteCount ? n8 : n;
    for (int i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        std::uint8_t codes[8];
        if (!r.U32(id) || !r.Raw(codes, sizeof codes))
            return false;
    }
    return true;
}

}  // namespace

std::optional<OutMessage> AnswerTeamEdit(const Bytes& fields, std::uint32_t usn)
{
    Reader r(fields);
    std::uint8_t kind = 0, apply = 0, sub = 0;
    if (!r.U8(kind) || !r.U8(apply) || !r.U8(sub))
        return std::nullopt;
    Writer w;
    switch (sub) {
    case 2: {
        std::uint32_t a = 0, b = 0, oa = 0, ob = 0;
        std::uint8_t set = 0;
        if (!r.U32(a) || !r.U32(b) || !r.U8(set) || !r.U32(oa) || !r.U32(ob) || !r.AtEnd() || set > 3)
            return std::nullopt;
        w.U8(2).U32(usn).U32(a).U32(b).U8(set).U32(oa).U32(ob);
        break;
    }
    case 3: {
        std::uint32_t formation = 0;
        std::uint8_t set = 0, n = 0;
        if (!r.U32(formation) || !r.U8(set) || !r.U8(n))
            return std::nullopt;
        // The entries are read only to reach the end of the body; the reply carries the formation
        // alone.
        for (int i = 0; i < n; ++i) {
            std::uint32_t id = 0;
            std::uint8_t code = 0;
            if (!r.U32(id) || !r.U8(code))
                return std::nullopt;
        }
        if (!r.AtEnd())
            return std::nullopt;
        w.U8(3).U32(usn).U32(formation);
        break;
    }
    case 19: {
        // Passed on to the room as it came, under the sender's serial.
        if (!SkipSets(r, false) || !r.AtEnd())
            return std::nullopt;
        // SkipSets has moved r to the end, so the body is copied from fields itself. The three
        // head bytes are left out, and since they were read above, size() - 3 cannot wrap.
        w.U8(19).U32(usn).Raw(fields.data() + 3, fields.size() - 3);
        break;
    }
    case 24: {
        std::uint8_t a = 0, b = 0;
        if (!r.U8(a) || !r.U8(b) || !r.AtEnd() || a > 3 || b > 3)
            return std::nullopt;
        w.U8(24).U8(a).U8(b).U16(0);
        // The two sets change places: with a = 0 and b = 2 the first block holds the formation of
        // set 2 and the second that of set 0. The usn closes this reply instead of following the
        // sub-code.
        PutSetBlock(w, SampleSetFormation(b));
        PutSetBlock(w, SampleSetFormation(a));
        w.U32(usn);
        break;
    }
    case 27: {
        std::uint8_t stored = 0;
        if (!r.U8(stored) || !r.AtEnd() || (stored != 1 && stored != 2))
            return std::nullopt;
        w.U8(27).U32(usn).U8(stored).U8(1);
        // All four sets are sent in order; for stored 2 each formation is 10 higher than for
        // stored 1.
        for (int s = 0; s < 4; ++s)
            PutSetBlock(w, SampleSetFormation(s) + (stored == 2 ? 10u : 0u));
        w.U8(0);
        break;
    }
    // Takes fields and not r, because the callee reads the head again from the start.
    default: return AnswerRoomTeamEditMore(fields, usn);
    }
    return OutMessage::Make(kTeamEditReplyId, w.bytes());
}

std::optional<OutMessage> AnswerRecovery(const Bytes& fields)
{
    Reader r(fields);
    std::uint8_t kind = 0, alone = 0;
    std::uint32_t serial = 0, player = 0, team = 0;
    // All five fields, 14 bytes, must be there, though the reply names only the player.
    if (!r.U8(kind) || !r.U8(alone) || !r.U32(serial) || !r.U32(player) || !r.U32(team) || !r.AtEnd())
        return std::nullopt;
    Writer w;
    w.U32(player);
    return OutMessage::Make(kRecoveryDoneId, w.bytes());
}

std::optional<OutMessage> AnswerItemPool(const Bytes& fields)
{
    Reader r(fields);
    std::uint8_t kind = 0;
    if (!r.U8(kind))
        return std::nullopt;
    Writer w;
    // The clock comes before the kind in each reply. A case that fails later returns nullopt, and
    // what w holds by then is discarded with it.
    PutServerClock(w);
    w.U8(kind);
    switch (kind) {
    case 5:
    case 6: {
        std::uint32_t code = 0, player = 0, serial = 0;
        if (!r.U32(code) || !r.U32(player) || !r.U32(serial) || !r.AtEnd())
            return std::nullopt;
        // The closing byte says the change was made (0 would be a failure).
        w.U32(code).U32(player).U8(1);
        break;
    }
    case 7:
    case 15: {
        std::uint32_t code = 0, serial = 0;
        if (!r.U32(code) || !r.U32(serial))
            return std::nullopt;
        w.U32(code);
        // A plain use's answer carries the count used and the result (0:
        // done) before the item's own fields, as the client's item-use
        // handler reads it.
        if (kind == 7)
            w.U32(1).U32(0);
        std::uint32_t player = 0, value32 = 0;
        std::uint16_t value16 = 0;
        std::u16string name;
        switch (code) {
        case 88000:
            if (!r.U32(player) || !r.Str(name))
                return std::nullopt;
            w.U32(player).Str(name);
            break;
        case 110100:
        case 120100:
        case 190100:
            if (!r.U32(player) || !r.U16(value16))
                return std::nullopt;
            w.U32(player).U16(value16);
            break;
        case 270100:
            if (!r.U32(value32))
                return std::nullopt;
            w.U32(value32);
            break;
        case 470100:
        case 470110:
        case 470120:
            if (!r.U32(player) || !r.U32(value32))
                return std::nullopt;
            // Both words are read so that the AtEnd check below holds, but the answer is a fixed 0
            // and 1, not an echo.
            w.U32(0).U32(1);
            break;
        case 470200:
            if (!r.U32(player) || !r.U32(value32))
                return std::nullopt;
            w.U32(player).U32(value32);
            break;
        case 470300:
        case 470310:
        case 470400:
        case 470600:
            if (!r.U32(player))
                return std::nullopt;
            w.U32(0);
            break;
        case 610200: {
            // The cure dialog's use: (player, items) pairs, answered as the
            // client reads a use's result (a word, the result 0, then the
            // pairs used); one player alone is a single cure.
            std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
            // A second reader tries the body as pairs, so that r stays just behind the serial for
            // the single cure. It first skips the kind, the code and the serial. A body with one
            // word left yields no pair and falls through to the read by r.
            Reader probe(fields);
            std::uint8_t k = 0;
            std::uint32_t skip = 0;
            probe.U8(k), probe.U32(skip), probe.U32(skip);
            std::uint32_t a = 0, b = 0;
            while (probe.U32(a) && probe.U32(b))
                pairs.push_back({a, b});
            if (probe.AtEnd() && !pairs.empty()) {
                // Kind 7 has already written its two words above; kind 15 gets two here, so the
                // pairs start at the same offset in both.
                if (kind != 7)
                    w.U32(0).U32(0);
                for (auto const& [who, items] : pairs)
                    w.U32(who).U32(items);
                // Returns at once because r has not moved past the pairs, and the AtEnd check
                // after the switch would refuse the body.
                return OutMessage::Make(kItemPoolId, w.bytes());
            }
            if (!r.U32(player))
                return std::nullopt;
            w.U32(player);
            break;
        }
        case 610700:
        case 1100:
        case 32000:
            if (!r.U32(player))
                return std::nullopt;
            if (code == 610700)
                w.U32(player);
            break;
        // A code without a case is still answered, with the fields written so far, provided
        // nothing follows its serial.
        default: break;
        }
        if (!r.AtEnd())
            return std::nullopt;
        break;
    }
    case 11:
        if (!r.AtEnd())
            return std::nullopt;
        w.Raw(Bytes(64, 0));
        break;
    default: return std::nullopt;
    }
    return OutMessage::Make(kItemPoolId, w.bytes());
}

std::optional<SCoopEntryRead> ReadCoopEntry(const Bytes& fields)
{
    Reader r(fields);
    SCoopEntryRead e;
    std::uint8_t present = 0;
    if (!r.U8(e.flag) || !r.U8(present))
        return std::nullopt;
    e.present = present != 0;
    // Without the block the body is just the two bytes, and anything after them fails the AtEnd
    // check. With it the order is the one MakeCoopEntryBlock writes.
    if (e.present) {
        std::uint32_t word = 0;
        for (int i = 0; i < 5; ++i)
            if (!r.U32(word))
                return std::nullopt;
        std::uint8_t n = 0;
        if (!r.U8(n))
            return std::nullopt;
        for (int i = 0; i < n; ++i) {
            std::uint32_t player = 0, owner = 0;
            if (!r.U32(player) || !r.U32(owner))
                return std::nullopt;
            e.owners.emplace_back(player, owner);
        }
        // These four groups are read for their length and dropped; m may be 0, and then only the
        // word and the count are there.
        for (int s = 0; s < 4; ++s) {
            std::uint8_t m = 0, byte = 0;
            if (!r.U32(word) || !r.U8(m))
                return std::nullopt;
            for (int k = 0; k < m; ++k)
                if (!r.U8(byte))
                    return std::nullopt;
        }
    }
    if (!r.AtEnd())
        return std::nullopt;
    return e;
}

OutMessage MakeSoloGameStart(const std::u16string& banner, std::uint8_t bandwidth, std::uint8_t latency)
{
    Writer w;
    w.U8(0).Str(banner).U8(bandwidth).U8(latency);
    return OutMessage::Make(163, w.bytes());
}

// Takes the array by reference, so a list of other than five takers does not compile;
// ReadCoopEntry likewise expects exactly five words.
OutMessage MakeCoopEntryBlock(std::uint8_t teamIndex, const std::uint32_t (&takers)[5],
                              const std::vector<std::pair<std::uint32_t, std::uint32_t>>& players)
{
    Writer w;
    w.U8(teamIndex).U8(1);
    for (std::uint32_t t : takers)
        w.U32(t);
    w.U8(static_cast<std::uint8_t>(players.size()));
    for (auto const& [player, owner] : players)
        w.U32(player).U32(owner);
    // Each of the four groups has a zero count, so no bytes follow it and the groups take 4 x 5 =
    // 20 bytes.
    for (int e = 0; e < 4; ++e)
        w.U32(4).U8(0);
    return OutMessage::Make(56, w.bytes());
}

OutMessage MakePlayerState(std::uint8_t kind)
{
    Writer w;
    w.U8(kind);
    return OutMessage::Make(167, w.bytes());
}

OutMessage MakeUserRecord(std::uint32_t usn, bool withRecord)
{
    Writer w;
    w.U32(usn);
    // The record is fixed filler, 28 bytes and a word, the same for every usn; without it the body
    // is the usn's four bytes alone.
    if (withRecord) {
        w.Raw(Bytes(28, 0x5A));
        w.U32(7);
    }
    return OutMessage::Make(161, w.bytes());
}

}  // namespace ob2test
