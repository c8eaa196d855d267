// Squad player records: the two wire forms and the rules that read them.
#include "client/data/rules/squadplayer.h"

#include "client/core/framework/zexception.h"
#include "client/data/static/staticdata_test.h"
#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Writes the message field by field instead of calling OBMMPlayer::Write, so a field order changed
// in both Read and Write would still be noticed.
struct SWire
{
    std::uint32_t id = 7001, level = 4, exp = 120;
    PlayerStatBlock base, bonus;
    SPlayerStatus status;
    std::uint32_t accessoryWord = 77;
    std::uint32_t accessories[14] = {};
    std::u16string text1 = u"t", name = u"Kim";
    std::uint8_t kind = 0;
    // The third code is the no-position value and the fourth is 0, a real code, so the two cannot
    // be confused unnoticed.
    std::uint16_t positions[4] = {30, 5, 38, 0};
    SPositionExtra extras[4];
    std::vector<OBTrainingRecord> training;
    bool full = false;
    std::uint16_t fullPositions[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

    CSendPacket Build() const
    {
        CSendPacket p;
        p.Init(-1);
        p.WriteU32(id);
        p.WriteU32(level);
        p.WriteU32(exp);
        p.WriteBytes(&base, sizeof base);
        p.WriteBytes(&bonus, sizeof bonus);
        p.WriteBytes(&status, sizeof status);
        p.WriteU32(accessoryWord);
        p.WriteBytes(accessories, sizeof accessories);
        // The carried words get the distinct values 11, 22, 33, 55 and 44, so a swapped pair shows
        // up in the checks.
        p.WriteU32(11);
        p.WriteString(text1.c_str(), text1.size());
        p.WriteString(name.c_str(), name.size());
        p.WriteU8(kind);
        p.WriteU32(22);
        p.WriteU16(33);
        for (std::uint16_t c : positions)
            p.WriteU16(c);
        p.WriteBytes(extras, sizeof extras);
        p.WriteU32(55);
        p.WriteU32(44);
        p.WriteU32(static_cast<std::uint32_t>(training.size()));
        for (const OBTrainingRecord& r : training)
            p.WriteBytes(&r, sizeof r);
        // The long form is the short one with twelve more codes at its end.
        if (full)
            p.WriteBytes(fullPositions, sizeof fullPositions);
        return p;
    }
};

// Sets only the two bytes the player rules read, the kind and the level; the other 26 stay 0.
OBTrainingRecord Training(std::uint8_t kind, std::uint8_t level)
{
    OBTrainingRecord r;
    r.bytes[0] = kind;
    r.bytes[7] = level;
    return r;
}

} // namespace

TEST(SquadPlayer, ReadsTheShortForm)
{
    SWire w;
    w.base.attr[3] = 61;
    w.base.termWord = 9;
    // Index 22 is the last of the 23 attributes, and accessory 13 below is the last slot. Values
    // at the end of a block show that its whole length was read.
    w.bonus.attr[22] = 4;
    w.status.fatigue = 12;
    w.status.counters[5] = 1;
    w.accessories[13] = 9100;
    w.extras[2] = {17, 0x3F800000};
    // Kind 3 comes twice, so three records on the wire leave two in the map, with level 6 from the
    // later one.
    w.training = {Training(3, 5), Training(8, 1), Training(3, 6)};
    CSendPacket sent = w.Build();
    CInPacket in(sent);
    OBMMPlayer p;
    p.training.SetAt(99, Training(99, 9)); // replaced by the read
    p.Read(in);
    // Nothing left over means that Read took exactly the bytes of the short form.
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(p.playerId, 7001u);
    EXPECT_EQ(p.levelIndex, 4u);
    EXPECT_EQ(p.experience, 120u);
    EXPECT_EQ(p.baseStats.attr[3], 61);
    EXPECT_EQ(p.baseStats.termWord, 9u);
    EXPECT_EQ(p.bonusStats.attr[22], 4);
    EXPECT_EQ(std::int16_t {p.status.fatigue}, 12); // a copy: the member is packed
    EXPECT_EQ(p.status.counters[5], 1);
    EXPECT_EQ(p.accessoryWord, 77u);
    EXPECT_EQ(p.accessories[13], 9100u);
    EXPECT_EQ(p.carried1, 11u);
    EXPECT_TRUE(p.text1 == u"t");
    EXPECT_TRUE(p.displayName == u"Kim");
    EXPECT_EQ(p.carried2, 22u);
    EXPECT_EQ(p.carried3, 33u);
    EXPECT_EQ(p.carried5, 55u); // sent before carried word 4
    EXPECT_EQ(p.carried4, 44u);
    // Copies: the members are packed.
    EXPECT_EQ(std::uint16_t {p.positionExtras[2].code}, 17);
    EXPECT_EQ(std::uint32_t {p.positionExtras[2].value}, 0x3F800000u);
    // This 38 came over the wire from the default extra in SWire.
    EXPECT_EQ(std::uint16_t {p.positionExtras[3].code}, 38);
    EXPECT_EQ(p.training.GetCount(), 2u);
    EXPECT_EQ(p.GetTrainingLevel(3), 6); // the later record of kind 3
    EXPECT_EQ(p.GetTrainingLevel(8), 1);
    EXPECT_EQ(p.GetTrainingLevel(99), 0);
}

TEST(SquadPlayer, PositionsAfterEachForm)
{
    for (bool full : {false, true}) {
        SWire w;
        w.full = full;
        CSendPacket sent = w.Build();
        CInPacket in(sent);
        OBMMPlayer p;
        full ? p.ReadFull(in) : p.Read(in);
        EXPECT_EQ(in.GetRemaining(), 0u);
        for (int i = 0; i < 12; ++i) {
            // After the short form, indices 4 to 11 still hold the constructor's 38; after the
            // long form all twelve come from the trailing list.
            const int want = full ? w.fullPositions[i] : i < 4 ? w.positions[i] : 38;
            EXPECT_EQ(p.positions[i], want) << (full ? "full " : "short ") << i;
        }
    }
    OBMMPlayer p;
    p.positions[0] = 30;
    p.positions[1] = 5;
    p.positions[2] = 38;
    struct SCase {
        int index, position, line;
    } const cases[] = {{0, 30, 3}, {1, 5, 1}, {2, 38, -1}, {3, 38, -1}, {4, 0, 0}, {-1, 0, 0}};
    for (const SCase& c : cases) {
        EXPECT_EQ(p.GetPosition(c.index), c.position) << c.index;
        EXPECT_EQ(p.GetPositidaZuri(c.index), c.line) << c.index;
    }
    EXPECT_TRUE(p.HasMainPosition());
    OBMMPlayer q;
    EXPECT_FALSE(q.HasMainPosition()); // 38
    q.positions[0] = 0;
    EXPECT_TRUE(q.HasMainPosition());
    q.positions[3] = 12;
    // Checked in both directions: q receives 30 at index 0, and p receives q's 0 there and its 12
    // at index 3.
    q.SwapPositions(p);
    EXPECT_EQ(q.positions[0], 30);
    EXPECT_EQ(p.positions[0], 0);
    EXPECT_EQ(p.positions[3], 12);
}

TEST(SquadPlayer, AShortRecordThrowsAndKeepsWhatWasRead)
{
    SWire w;
    w.training = {Training(1, 1), Training(2, 2)};
    CSendPacket sent = w.Build();
    // Cut inside the second training record, then a count far beyond the
    // bytes left.
    CSendPacket cut;
    cut.Init(-1);
    // A training record has 28 bytes, so dropping 10 leaves 18 of the second one.
    cut.WriteBytes(sent.GetPayload(), sent.GetLength() - 10);
    CInPacket in(cut);
    OBMMPlayer p;
    try {
        p.Read(in);
        // Reached only if Read returns normally; it records a failure and leaves the test.
        FAIL() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(e.GetCode(), 38u);
    }
    // The fields read before the cut keep their new values, so a caller that catches the exception
    // holds a partly updated player.
    EXPECT_EQ(p.playerId, 7001u);
    EXPECT_TRUE(p.displayName == u"Kim");

    SWire huge;
    CSendPacket h = huge.Build();
    CSendPacket bad;
    bad.Init(-1);
    // Without training records the message ends in the 4-byte count, which is cut off here and
    // replaced by a huge one.
    bad.WriteBytes(h.GetPayload(), h.GetLength() - 4);
    bad.WriteU32(0x10000000); // training count
    CInPacket in2(bad);
    OBMMPlayer q;
    EXPECT_THROW(q.Read(in2), ZException);
    // The count itself is refused, so no record gets into the map.
    EXPECT_EQ(q.training.GetCount(), 0u);
}

TEST(SquadPlayer, Availability)
{
    // Each row departs from the fresh player in one respect or sits on a limit. c4 and c5 go into
    // counters 4 and 5, and second chooses which of them is looked at.
    struct SCase {
        const char* name;
        std::uint8_t kind;
        std::uint32_t term;
        std::int16_t fatigue, injury;
        std::uint8_t c4, c5;
        bool second, available;
    } const cases[] = {
        {"fresh", 0, 0, 0, 0, 0, 0, false, true},
        {"fatigue 79", 0, 0, 79, 0, 0, 0, false, true},
        {"fatigue 80", 0, 0, 80, 0, 0, 0, false, false},
        {"negative fatigue", 0, 0, -5, 0, 0, 0, false, true},
        {"injured", 0, 0, 0, 1, 0, 0, false, false},
        {"counter 4 at 1", 0, 0, 0, 0, 1, 0, false, true},
        {"counter 4 at 2", 0, 0, 0, 0, 2, 0, false, false},
        {"counter 4 at 2, second asked", 0, 0, 0, 0, 2, 0, true, true},
        {"counter 5 at 2, second asked", 0, 0, 0, 0, 0, 2, true, false},
        {"special kind 3 with a term", 3, 5, 0, 0, 0, 0, false, true},
        {"special kind 3 without a term", 3, 0, 0, 0, 0, 0, false, false},
        {"kind 12 without a term", 12, 0, 0, 0, 0, 0, false, false},
    };
    for (const SCase& c : cases) {
        // A new player for each row, so nothing carries over from the row before.
        OBMMPlayer p;
        p.specialKind = c.kind;
        p.baseStats.termWord = c.term;
        p.status.fatigue = c.fatigue;
        p.status.injury = c.injury;
        p.status.counters[4] = c.c4;
        p.status.counters[5] = c.c5;
        EXPECT_EQ(p.IsAvailable(c.second), c.available) << c.name;
    }
    OBMMPlayer p;
    // Kinds 11 and 12 are outside the special range, yet IsAvailable still asks them for a term,
    // as the row with kind 12 shows.
    for (int kind : {0, 1, 10, 11, 12})
    {
        p.specialKind = static_cast<std::uint8_t>(kind);
        EXPECT_EQ(p.IsSpecialKind(), kind >= 1 && kind <= 10) << kind;
    }
}

TEST(SquadPlayer, MaxExperience)
{
    // Stat sum: 23 attributes plus the bonus points.
    struct SCase {
        // Around the limits: 437 gives 496 / 5 = 99 and is raised to 100, 2249 gives 14992 / 5 =
        // 2998, 2250 gives exactly 3000, and 0 gives -600, raised to 100.
        int sum, want;
    } const cases[] = {{400, 100}, {437, 100}, {500, 200}, {2500, 3000}, {2250, 3000}, {2249, 2998}, {0, 100}};
    for (const SCase& c : cases) {
        OBMMPlayer p;
        // Three points of the sum go into bonusPoints, so the result is right only if the sum
        // includes them.
        p.baseStats.attr[0] = static_cast<std::int16_t>(c.sum - 3);
        p.baseStats.bonusPoints = 3;
        EXPECT_EQ(p.GetMaxExperience(), c.want) << c.sum;
    }
}

TEST(SquadPlayer, PriceFromTheBaseBlockAndTheUnspentPoints)
{
    OBMMPlayer p;
    p.playerId = 100;
    for (std::int16_t& a : p.baseStats.attr)
        a = 99;
    p.baseStats.attr[0] = 97;
    // This price must be taken before the static data below exists. All 7 points count as spent,
    // so the full sum is used: 7500 x ((2282 - 1800) / 700 + 1) = 12664.
    p.baseStats.bonusPoints = 7; // 97 to 99 costs 3 + 3 at base 60: 1 left
    // Stat sum 22 x 99 + 97 + 7 = 2282.
    EXPECT_EQ(p.GetPriceValue(0, 5), 12664) << "without static data every point counts as spent";
    TestWorld w;
    auto s = w.Make();
    // The record's key has to equal p.playerId, since the price looks the player up by that id.
    OBPlayer& rec = s->m_players.GetOrAdd(100);
    rec.blocks.GetOrAdd(0);
    // Team 10 lists the player, and the block under the same key 10 holds the base values of 60
    // that the spending starts from.
    s->m_teams.GetOrAdd(10).squad.Add(100);
    for (std::int16_t& a : rec.blocks.GetOrAdd(10).block.attr)
        a = 60;
    struct SCase {
        // The grade shifts the level the fee starts from: with grade 0, 3 and -2 the same factor
        // 1.687 is applied to 7500, 11500 and 3000, and the fraction is dropped.
        int a, b, price;
    } const cases[] = {
        {0, 5, 12653}, // 7500 x ((2282 - 1 - 1800) / 700 + 1)
        {3, 5, 19402}, // level 7: 11500
        {-2, 1, 5061}, // level 1: 3000
    };
    for (const SCase& c : cases)
        EXPECT_EQ(p.GetPriceValue(c.a, c.b), c.price) << c.a << " " << c.b;
    // Lowers the stat sum to the limit at which the price falls to its floor of 100.
    for (std::int16_t& a : p.baseStats.attr)
        a = 56;
    p.baseStats.bonusPoints = 12; // 23 x 56 + 12 = 1300
    EXPECT_EQ(p.GetPriceValue(0, 5), 100) << "a stat sum of 1300 or less";
}
