// The room's team-edit replies applied to the sides' team records.
#include "client/screens/team/teameditreply.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/team/teameditmsg.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/ui/text/stylefont.h"

#include <array>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Decodes a room's reply by its sub-code, writes the result into one of two team records and tells
// the caller through an STeamEditEffect what changed. ApplyRoomTeamEdit picks the case, the read
// helpers take the body into locals, the side comes from the user serial or is fixed to the own
// one, and the find, each and apply helpers then change that record. Reading comes before
// changing, so a body that throws midway leaves both records as they were. The helpers keep no
// state between calls, and the records belong to the caller.
OBMMPlayer* TerFind(SUserTeamRecord& team, std::uint32_t id)
{
    for (OBMMPlayer& p : team.players)
        if (p.playerId == id)
            return &p;
    return nullptr;
}

using TerCodes = std::array<std::uint16_t, 4>;

// Reads one code for each tactic set in set order, so c[i] belongs with tacticSets[i].
TerCodes TerReadCodes(CInPacket& in)
{
    TerCodes c {};
    for (std::uint16_t& v : c)
        v = in.ReadU16();
    return c;
}

// Holds a decoded body until it is complete; TerReadSets fills it and TerApplySets copies it into
// a team.
struct STerSets {
    SFormationSlots sets[4];
    std::vector<std::pair<std::uint32_t, TerCodes>> rows;
};

// Four tactic blocks, then each player's four current codes, counted by
// a u8 or a u16. A count past the body throws before anything is kept.
STerSets TerReadSets(CInPacket& in, bool byteCount)
{
    STerSets s;
    in.ReadBytes(s.sets, sizeof s.sets);
    // A row is a 4-byte id and four 2-byte codes, 12 bytes in all, the size the count is checked
    // against.
    const std::uint32_t n = in.ReadBoundedCount(byteCount ? 1 : 2, 12);
    for (std::uint32_t i = 0; i < n; ++i) {
        // The id is read in a statement of its own because C++ does not fix the order in which
        // function arguments are evaluated, and the id must leave the packet before the codes.
        const std::uint32_t id = in.ReadU32();
        s.rows.emplace_back(id, TerReadCodes(in));
    }
    return s;
}

// Replaces all four blocks, but the codes only of listed players found in the team. Unknown ids
// are skipped and unlisted players keep their codes.
void TerApplySets(STerSets const& s, SUserTeamRecord& team)
{
    for (int i = 0; i < 4; ++i)
        team.tacticSets[i] = s.sets[i];
    for (auto const& [id, c] : s.rows)
        if (OBMMPlayer* p = TerFind(team, id))
            for (int i = 0; i < 4; ++i)
                p->positions[i] = c[static_cast<std::size_t>(i)];
}

// The new formation's places go to the players who stood on the old one's,
// index by index (an arranged squad's first eleven); everyone else keeps
// his code. Nothing moves when either formation is unknown.
void TerApplyFormation(SUserTeamRecord& team, std::uint32_t formation, COBPermanentData const* data)
{
    // Without data no player moves, yet the caller still stores the new formation id.
    if (!data)
        return;
    OBFormation const* from = data->FindFormation(static_cast<std::int32_t>(team.tacticSets[0].formationId));
    OBFormation const* to = data->FindFormation(static_cast<std::int32_t>(formation));
    if (!from || !to)
        return;
    // Players are matched to the old places first and moved in a second pass. In a single pass a
    // man moved from 2 to 3 could be matched again when the old formation's place 3 is looked up.
    std::array<OBMMPlayer*, 11> placed {};
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (OBMMPlayer& p : team.players)
            if (p.positions[0] == (from->positions[i] & 0xFF)) {
                placed[i] = &p;
                break;
            }
    // The mask keeps the low byte of a place, so 0x115 gives code 21. Old places nobody stood on
    // have a null entry and are passed over.
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (placed[i])
            placed[i]->positions[0] = static_cast<std::uint16_t>(to->positions[i] & 0xFF);
}

// A u32 count (0: every player) and that many player ids.
std::vector<std::uint32_t> TerReadIds(CInPacket& in)
{
    // The bound of 4 bytes per id ties n to what the body still holds, so a huge count throws
    // instead of growing the vector.
    const std::uint32_t n = in.ReadBoundedCount(4, 4);
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < n; ++i)
        ids.push_back(in.ReadU32());
    return ids;
}

// Runs f on the listed players of the side (every player when none is
// listed).
template <class F>
void TerEach(SUserTeamRecord& team, std::vector<std::uint32_t> const& ids, F const& f)
{
    // Looping over the players rather than the ids means that an id listed twice runs f once and
    // an id the side lacks is ignored.
    for (OBMMPlayer& p : team.players) {
        bool listed = ids.empty();
        for (std::uint32_t id : ids)
            listed = listed || id == p.playerId;
        if (listed)
            f(p);
    }
}

// Turns the single-player form, where 0 stands for everyone, into the list TerEach expects: 0
// gives an empty list, 7 gives {7}.
std::vector<std::uint32_t> TerOneOrAll(std::uint32_t id)
{
    return id == 0 ? std::vector<std::uint32_t> {} : std::vector<std::uint32_t> {id};
}

} // namespace

STakersBody ReadTakersBody(CInPacket& in)
{
    STakersBody b;
    for (std::uint32_t& v : b.takers)
        v = in.ReadU32();
    // A body that ends without a 0 marker ends the loop quietly, but a marker whose target is cut
    // short still throws. At the limit the loop stops without reading the next word.
    while (b.markers.size() < static_cast<std::size_t>(kMaxMarkerPairs) && in.GetRemaining() >= 4) {
        const std::uint32_t marker = in.ReadU32();
        if (marker == 0)
            break;
        b.markers.emplace_back(marker, in.ReadU32());
    }
    return b;
}

void LogTakers(bool sent, int team, char const* name, STakersBody const& body)
{
    std::uint32_t const (&w)[5] = body.takers;
    LogInfo("=======================================");
    if (sent)
        LogInfo("When Send TM_KICKTAKERMARKMAN : %d, %s", team, name);
    else
        LogInfo("When Receive TM_KICKTAKERMARKMAN : %d, %s", team, name);
    LogInfo("Captain : %d", static_cast<int>(w[0]));
    LogInfo("Left : %d", static_cast<int>(w[1]));
    LogInfo("Right : %d", static_cast<int>(w[2]));
    LogInfo("Kick: %d", static_cast<int>(w[3]));
    LogInfo("Penalty : %d", static_cast<int>(w[4]));
    for (auto const& [player, target] : body.markers)
        LogInfo("Markman of %d : %d", static_cast<int>(player), static_cast<int>(target));
}

void StoreTakers(SFormationSlots& block, STakersBody const& body)
{
    // Entry i is the role slot of wire word i, so takers {71, 72, 73, 74, 75} are stored as roles
    // {71, 75, 74, 72, 73}.
    static constexpr int kRoleOf[5] = {0, 3, 4, 2, 1};
    for (int i = 0; i < 5; ++i)
        block.roles[kRoleOf[i]] = body.takers[i];
}

// The set is returned as read, so a caller must check that it is at most 3 before using it as an
// index.
STacticCopyBody ReadTacticCopyBody(CInPacket& in)
{
    STacticCopyBody b;
    b.set = in.ReadU8();
    // A row here is a 4-byte id and one 2-byte code, as the body covers a single set.
    const std::uint32_t n = in.ReadBoundedCount(2, 6);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t id = in.ReadU32();
        b.codes.emplace_back(id, in.ReadU16());
    }
    in.ReadBytes(&b.block, sizeof b.block);
    return b;
}

// Each case reads its body, resolves the side, then changes the record and sets the effect's
// flags. A break before applied is set can still leave usn and side filled. An unknown sub reads
// nothing and returns the default effect.
STeamEditEffect ApplyRoomTeamEdit(std::uint8_t sub, CInPacket& in, STeamEditRoom const& room,
                                  SUserTeamRecord* const (&sides)[2])
{
    STeamEditEffect e;
    // Fills usn and side in the effect as well as finding the record. Any answer of room.sideOf
    // other than 0 or 1 becomes 2, as does an unset sideOf. A null result means either side 2 or a
    // side without a record, so callers test the pointer.
    auto sideRecord = [&](long usn) -> SUserTeamRecord* {
        e.usn = usn;
        e.side = room.sideOf ? room.sideOf(usn) : 2;
        if (e.side != 0 && e.side != 1)
            e.side = 2;
        return e.side <= 1 ? sides[e.side] : nullptr;
    };
    // For the cases that take no user serial from the body: the side is 0 without asking
    // room.sideOf, and usn stays 0.
    auto own = [&]() -> SUserTeamRecord* {
        e.side = 0;
        return sides[0];
    };
    // Going through int32_t keeps the sign where long has 64 bits: 0xFFFFFFFF becomes -1, not
    // 4294967295.
    auto readUsn = [&]() { return static_cast<long>(static_cast<std::int32_t>(in.ReadU32())); };
    switch (sub) {
    case kSetPositionSubCode: {
        // The first word is read only to step past it; the own side is used whatever it holds.
        in.ReadU32();
        const std::uint32_t player = in.ReadU32();
        const std::uint16_t code = in.ReadU16();
        // Set before the lookup, so the selection is cleared even when the player is not found.
        e.clearSelection = true;
        if (SUserTeamRecord* t = own())
            if (OBMMPlayer* p = TerFind(*t, player)) {
                for (std::uint16_t& c : p->positions)
                    c = code;
                e.applied = true;
            }
        break;
    }
    case kSwapSubCode: {
        const long usn = readUsn();
        e.a = in.ReadU32();
        e.b = in.ReadU32();
        const std::uint8_t set = in.ReadU8();
        // The owners close the room's reply; the formation screens' reply
        // (which a stand-alone screen gets) ends before them.
        std::uint32_t owners[2] = {};
        // Outside stand-alone mode both words are required and a body without them throws. A
        // stand-alone screen reads them only if all 8 bytes are there, and otherwise both stay 0.
        if (in.GetRemaining() >= 8 || !room.standalone) {
            owners[0] = in.ReadU32();
            owners[1] = in.ReadU32();
        }
        SUserTeamRecord* t = sideRecord(usn);
        // The set indexes positions below, so 4 and above is dropped here, before the lookup, and
        // missingPlayer stays false.
        if (!t || set > 3)
            break;
        OBMMPlayer* A = TerFind(*t, e.a);
        OBMMPlayer* B = TerFind(*t, e.b);
        // Match entry: a manager's player coming in is not in the entry
        // yet; he comes from his owner's copy and takes the place (and
        // codes) of the one going out.
        if (room.matchEntryMode && e.side == 0 && room.ownerCopy && (A != nullptr) != (B != nullptr)) {
            // owners[0] goes with e.a and owners[1] with e.b, so one flag picks the incoming id,
            // his owner and the man going out.
            const bool aIn = A == nullptr;
            const std::uint32_t incoming = aIn ? e.a : e.b, owner = owners[aIn ? 0 : 1];
            OBMMPlayer* out = aIn ? B : A;
            if (OBMMPlayer const* copy = room.ownerCopy(owner, incoming)) {
                // The copy takes over the outgoing man's codes, and his id is saved, before *out
                // is overwritten; afterwards both would be gone. If the owner has no such player,
                // control falls through to missingPlayer.
                OBMMPlayer in2 = *copy;
                std::copy(std::begin(out->positions), std::end(out->positions), std::begin(in2.positions));
                e.outgoing = out->playerId;
                *out = in2;
                e.incoming = incoming;
                e.incomingOwner = owner;
                e.applied = true;
                break;
            }
        }
        if (!A || !B) {
            e.missingPlayer = true;
            break;
        }
        if (room.standalone && (A->positions[set] >= ePOS_SUB || B->positions[set] != 0))
            for (int i = 0; i < 4; ++i)
                std::swap(A->positions[i], B->positions[i]);
        else
            std::swap(A->positions[set], B->positions[set]);
        e.applied = true;
        break;
    }
    case kSetFormationSubCode: {
        const long usn = readUsn();
        const std::uint32_t formation = in.ReadU32();
        if (SUserTeamRecord* t = sideRecord(usn)) {
            // Must come before the new id is stored, because TerApplyFormation reads the old
            // formation from tacticSets[0]. With the order turned round, old and new would be the
            // same and nobody would move.
            TerApplyFormation(*t, formation, room.data ? room.data : COBPermanentData::Published());
            t->tacticSets[0].formationId = formation;
            e.applied = e.sideView = true;
        }
        break;
    }
    case kKickTakersSubCode: {
        const long usn = readUsn();
        const STakersBody body = ReadTakersBody(in);
        auto const& pairs = body.markers;
        SUserTeamRecord* t = sideRecord(usn);
        if (!t)
            break;
        StoreTakers(t->tacticSets[0], body);
        LogTakers(false, static_cast<int>(usn), e.side == 0 ? "own" : "opponent", body);
        // The index is in range because a non-null t means that side is 0 or 1.
        SUserTeamRecord* other = sides[1 - e.side];
        // The takers are stored unchecked, but a pair counts only if the marker is on this side
        // with a set 0 code below ePOS_SUB and the target is on the other. Pairs are added to
        // markTargets without clearing it, so a marker not named here keeps his earlier target.
        for (auto const& [marker, target] : pairs) {
            OBMMPlayer* m = TerFind(*t, marker);
            if (m && m->positions[0] < ePOS_SUB && other && TerFind(*other, target))
                t->markTargets[marker] = target;
        }
        e.applied = e.takers = true;
        break;
    }
    case kSaveTeamSubCode: {
        // A row is 13 bytes: a 4-byte id, one byte that is read and dropped, and four 2-byte
        // codes.
        const std::uint32_t n = in.ReadBoundedCount(2, 13);
        std::vector<std::pair<std::uint32_t, TerCodes>> rows;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t id = in.ReadU32();
            in.ReadU8();
            rows.emplace_back(id, TerReadCodes(in));
        }
        SFormationSlots block;
        in.ReadBytes(&block, sizeof block);
        if (SUserTeamRecord* t = own()) {
            for (auto const& [id, c] : rows)
                if (OBMMPlayer* p = TerFind(*t, id))
                    for (int i = 0; i < 4; ++i)
                        p->positions[i] = c[static_cast<std::size_t>(i)];
            t->tacticSets[0] = block;
            e.applied = true;
        }
        break;
    }
    case kConditionSubCode: {
        const long usn = readUsn();
        const std::uint32_t n = in.ReadBoundedCount(2, 5);
        std::vector<std::pair<std::uint32_t, std::uint8_t>> rows;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t id = in.ReadU32();
            rows.emplace_back(id, in.ReadU8());
        }
        if (SUserTeamRecord* t = sideRecord(usn)) {
            // Rows with id 0 or an unknown id are skipped, and applied is set even if no row
            // matched.
            for (auto const& [id, c] : rows)
                if (OBMMPlayer* p = id ? TerFind(*t, id) : nullptr)
                    p->status.condition = c;
            e.applied = true;
        }
        break;
    }
    case 12:
    case 13: {
        // Fatigue back to 0 for one player or all; 13 is the opponent's
        // only. The own side is refreshed for 12 only where its leader did
        // not refresh it already (a guest, or match entry).
        const long usn = readUsn();
        const std::uint32_t player = in.ReadU32();
        SUserTeamRecord* t = sideRecord(usn);
        if (!t || (sub == 13 && e.side != 1))
            break;
        TerEach(*t, TerOneOrAll(player), [](OBMMPlayer& p) { p.status.fatigue = 0; });
        // The fatigue is already 0 at this point; applied only tells the caller whether to
        // refresh. For a leader's own side outside match entry it stays false although the record
        // changed.
        e.applied = e.side == 1 || !room.localLeads || room.matchEntryMode;
        break;
    }
    case kSideBonusSubCode: {
        // Nothing in the record changes here; the flag leaves the bonus to the caller.
        if (sideRecord(readUsn())) {
            e.bonus = e.applied = true;
        }
        break;
    }
    case 16: {
        const long usn = readUsn();
        const std::vector<std::uint32_t> ids = TerReadIds(in);
        SUserTeamRecord* t = sideRecord(usn);
        // The sender's own copy already holds the reset.
        if (!t || (usn == room.localUsn && !room.matchEntryMode))
            break;
        TerEach(*t, ids, [](OBMMPlayer& p) { p.status.condition = 4; });
        e.applied = true;
        break;
    }
    case kCopyTacticSubCode: {
        const STacticCopyBody body = ReadTacticCopyBody(in);
        SUserTeamRecord* t = own();
        if (!t || body.set > 3)
            break;
        // The block and the codes share one index: for set 2 the block goes to tacticSets[2] and
        // each code to positions[2].
        t->tacticSets[body.set] = body.block;
        for (auto const& [id, code] : body.codes)
            if (OBMMPlayer* p = TerFind(*t, id))
                p->positions[body.set] = code;
        e.box = Localized(u"포메이션 저장 했습니다.");
        e.applied = true;
        break;
    }
    case 18: {
        const long usn = readUsn();
        const std::uint8_t set = in.ReadU8();
        SFormationSlots block;
        in.ReadBytes(&block, sizeof block);
        SUserTeamRecord* t = sideRecord(usn);
        // The block index is a byte of the wire: a set above 3 is dropped.
        if (!t || e.side != 1 || set > 3)
            break;
        t->tacticSets[set] = block;
        e.applied = e.sideView = true;
        break;
    }
    case kRoomTacticsSubCode: {
        const long usn = readUsn();
        // The sender's own copy already holds its sets.
        if (usn == room.localUsn) {
            // sideRecord is not called on this path, so the effect is filled by hand. Side 2
            // reports that neither side was touched, and the sets stay unread in the packet.
            e.usn = usn;
            e.side = 2;
            break;
        }
        const STerSets s = TerReadSets(in, false);
        if (SUserTeamRecord* t = sideRecord(usn)) {
            TerApplySets(s, *t);
            e.applied = e.sideView = true;
        }
        break;
    }
    case 21: {
        const long usn = readUsn();
        const std::vector<std::uint32_t> ids = TerReadIds(in);
        // Unlike 16, this one is applied for the local user's serial too.
        if (SUserTeamRecord* t = sideRecord(usn)) {
            TerEach(*t, ids, [](OBMMPlayer& p) {
                p.status.condition = 4;
                p.status.fatigue = 0;
            });
            e.applied = true;
        }
        break;
    }
    case kSwapTacticsSubCode: {
        const std::uint8_t a = in.ReadU8(), b = in.ReadU8();
        const std::uint32_t n = in.ReadBoundedCount(2, 8);
        std::vector<std::tuple<std::uint32_t, std::uint16_t, std::uint16_t>> rows;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t id = in.ReadU32();
            // The codes cross over like the blocks, the first being for set b. With a = 0 and b =
            // 2, a row of 33 and 5 gives positions[2] = 33 and positions[0] = 5.
            const std::uint16_t forB = in.ReadU16(), forA = in.ReadU16();
            rows.emplace_back(id, forB, forA);
        }
        SFormationSlots blockA, blockB;
        in.ReadBytes(&blockA, sizeof blockA);
        in.ReadBytes(&blockB, sizeof blockB);
        // The user serial is the last word of this body, so the side can be resolved only after
        // the rows and both blocks are read.
        SUserTeamRecord* t = sideRecord(static_cast<std::int32_t>(in.ReadU32()));
        if (!t || a > 3 || b > 3)
            break;
        e.sets[0] = a;
        e.sets[1] = b;
        // Block a goes to set b's place and block b to set a's.
        t->tacticSets[b] = blockA;
        // Both blocks are copies from the packet, so no temporary is needed. If a equals b, this
        // second write wins.
        t->tacticSets[a] = blockB;
        // In match entry the blocks change places but the players keep their codes.
        if (!room.matchEntryMode)
            for (auto const& [id, forB, forA] : rows)
                if (OBMMPlayer* p = TerFind(*t, id)) {
                    p->positions[b] = forB;
                    p->positions[a] = forA;
                }
        e.applied = e.sideView = true;
        break;
    }
    case kLoadSetSubCode: {
        const long usn = readUsn();
        e.stored = in.ReadU8();
        const std::uint8_t ok = in.ReadU8();
        SUserTeamRecord* t = sideRecord(usn);
        // A refusal carries no sets, so reading on would throw. It is reported even if the side
        // has no record.
        if (!ok) {
            e.loadRefused = true;
            break;
        }
        const STerSets s = TerReadSets(in, true);
        if (t) {
            TerApplySets(s, *t);
            e.applied = e.sideView = true;
        }
        break;
    }
    case 28: {
        const long usn = readUsn();
        const std::uint32_t n = in.ReadBoundedCount(4, 72);
        // Sizing rows up front relies on the bound above: each row takes 72 bytes of body, a
        // 4-byte id and 68 of look.
        std::vector<std::pair<std::uint32_t, std::array<std::uint8_t, 68>>> rows(n);
        for (auto& [id, look] : rows) {
            id = in.ReadU32();
            in.ReadBytes(look.data(), static_cast<std::uint32_t>(look.size()));
        }
        if (SUserTeamRecord* t = sideRecord(usn)) {
            // TerFind serves as a filter, so looks gains no entry for an id outside the side; a
            // repeated id keeps its last look.
            for (auto const& [id, look] : rows)
                if (TerFind(*t, id))
                    t->looks[id] = look;
            e.applied = true;
        }
        break;
    }
    case 29: {
        const long usn = readUsn();
        const std::uint32_t player = in.ReadU32();
        const std::uint32_t injury = in.ReadU32();
        if (SUserTeamRecord* t = sideRecord(usn))
            if (OBMMPlayer* p = TerFind(*t, player)) {
                // The wire sends 32 bits and the cast keeps 16.
                p->status.injury = static_cast<std::int16_t>(injury);
                e.applied = true;
            }
        break;
    }
    default: break;
    }
    return e;
}
