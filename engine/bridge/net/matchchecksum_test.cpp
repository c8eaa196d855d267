// The match record's digest: the accumulator against its worked example,
// the walk's field kinds and bounds on records that differ in one field,
// the wire form, and the whole digest against a Python implementation of
// the walk tables of its own (tools/matchrecord/checksum.py).
#include "engine/bridge/net/matchchecksum.h"

#include "platform/testing/tempname.h"
#include "tools/matchrecord/matchrecord.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using MPPS::ChecksumAccumulator;
using MPPS::ChecksumMismatchReport;
using MPPS::MatchChecksum;

std::unique_ptr<Tarn::CParMatch> Zeroed()
{
    auto m = std::make_unique<Tarn::CParMatch>();
    std::memset(m.get(), 0, sizeof *m);
    return m;
}

std::string Wire(Tarn::CParMatch const& m)
{
    MatchChecksum c(&m);
    c.Compute();
    std::uint8_t buf[128];
    EXPECT_EQ(c.Serialize(buf, sizeof buf), 63);
    return std::string(reinterpret_cast<char const*>(buf), 63);
}

std::string Logged(Tarn::CParMatch const& m)
{
    std::ostringstream log;
    MatchChecksum c(&m);
    c.SetLog(&log);
    c.Compute();
    return log.str();
}

TEST(ChecksumAccumulator, OneZeroByteFromAFreshAccumulator)
{
    ChecksumAccumulator a;
    a.FoldByte(0x00);
    EXPECT_EQ(a.sum, 0xD9);
    EXPECT_EQ(a.key, 26945);
    // A second byte steps from that key; a negative length folds nothing.
    ChecksumAccumulator b;
    b.FoldBytes(-3, "abc");
    b.FoldBytes(0, "abc");
    EXPECT_EQ(b.sum, 0);
    EXPECT_EQ(b.key, 55665);
    // FoldInt is the four bytes lowest first.
    ChecksumAccumulator i, bytes;
    i.FoldInt(-32768);
    const std::uint8_t le[4] = {0x00, 0x80, 0xFF, 0xFF};
    bytes.FoldBytes(4, le);
    EXPECT_EQ(i.sum, bytes.sum);
    EXPECT_EQ(i.key, bytes.key);
}

// Records that differ in one field: which sums change, and which do not.
TEST(MatchChecksum, FieldKindsAndTheWalksBounds)
{
    auto base = Zeroed();
    const std::string zero = Wire(*base);
    struct Case {
        char const* name;
        void (*change)(Tarn::CParMatch&);
        bool differs;
    };
    const Case cases[] = {
        {"text after its zero byte", [](Tarn::CParMatch& m) { m.stadiumName[5] = 'x'; }, false},
        {"a player slot's text after its zero byte", [](Tarn::CParMatch& m) { m.teams[1].players[29].shownName[1] = 'x'; },
         false},
        {"an entitlement past the count", [](Tarn::CParMatch& m) { m.teams[0].players[3].entitlements[0][0] = 'e'; },
         false},
        {"a previous result past the count", [](Tarn::CParMatch& m) { m.teams[0].prevMatchResults[0] = 1; }, false},
        {"a user's name past the user count", [](Tarn::CParMatch& m) { m.users[0].name[0] = 'n'; }, false},
        {"custom formation bytes 0 to 31 (its name)", [](Tarn::CParMatch& m) { m.teams[0].customFormation[2].name[0] = 'f'; },
         false},
        {"a quick-chat text of the sixth slot with no users",
         [](Tarn::CParMatch& m) { m.users[5].chatMacros[9][0] = 'q'; }, true},
        {"the text itself", [](Tarn::CParMatch& m) { m.stadiumName[0] = 'x'; }, true},
        {"the seed", [](Tarn::CParMatch& m) { m.simEngineRandomSeed = 1; }, true},
    };
    for (Case const& c : cases) {
        auto m = Zeroed();
        c.change(*m);
        EXPECT_EQ(Wire(*m) != zero, c.differs) << c.name;
    }
    // A flag of 1 is what 2 folds as.
    auto one = Zeroed(), two = Zeroed();
    one->mGameSetup.enableChatSystem = 1;
    two->mGameSetup.enableChatSystem = 2;
    EXPECT_NE(Wire(*one), zero);
    EXPECT_EQ(Wire(*one), Wire(*two));
}

// Counts the record gives cover no more than their slot's room: what lies
// past it (the next player slot, the bytes after the previous results)
// never reaches the sums; negative counts cover nothing.
TEST(MatchChecksum, CountsPastTheirSlotAreClampedToIt)
{
    auto a = Zeroed(), b = Zeroed();
    for (Tarn::CParMatch* m : {a.get(), b.get()}) {
        m->teams[1].players[7].numEntitlements = 100000;
        m->teams[0].prevMatchResultsCount = 1 << 30;
        m->mGameSetup.userCount = 99;
    }
    b->teams[1].players[8].shownName[0] = 'x';
    MatchChecksum ca(a.get()), cb(b.get());
    ca.Compute();
    cb.Compute();
    EXPECT_EQ(ca.Team(1).players[7].sum, cb.Team(1).players[7].sum);
    EXPECT_NE(ca.Team(1).players[8].sum, cb.Team(1).players[8].sum);
    EXPECT_EQ(ca.Match().sum, cb.Match().sum);
    auto negative = Zeroed(), texts = Zeroed();
    for (Tarn::CParMatch* m : {negative.get(), texts.get()}) {
        m->teams[1].players[7].numEntitlements = -5;
        m->teams[0].prevMatchResultsCount = -1;
        m->mGameSetup.userCount = -1;
    }
    texts->teams[1].players[7].entitlements[0][0] = 'e';
    texts->teams[0].prevMatchResults[0] = 1;
    texts->users[0].name[0] = 'u';
    EXPECT_EQ(Wire(*negative), Wire(*texts));
}

TEST(MatchChecksum, OneStatisticChangedFlagsThatSlotAlone)
{
    auto a = Zeroed(), b = Zeroed();
    b->teams[1].players[4].playerStats.numGoals = 1;
    MatchChecksum ca(a.get()), cb(b.get());
    ca.Compute();
    cb.Compute();
    ChecksumMismatchReport r;
    r.matchDiffers = 7;
    EXPECT_FALSE(ca.Compare(cb, &r));
    EXPECT_EQ(r.peerIndex, -1);
    EXPECT_EQ(r.matchDiffers, 0);
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(r.team[t].teamDiffers, 0);
        for (int p = 0; p < 30; ++p)
            EXPECT_EQ(r.team[t].playerDiffers[p], t == 1 && p == 4 ? 1 : 0) << t << " " << p;
    }
    EXPECT_TRUE(ca.Compare(ca, &r));
    // An empty slot folds the same on every peer: every zero slot alike.
    for (int p = 1; p < 30; ++p)
        EXPECT_EQ(ca.Team(0).players[p].sum, ca.Team(0).players[0].sum);
}

TEST(MatchChecksum, SwappedTeamsSwapTheTeamSums)
{
    auto a = Zeroed();
    a->teams[0].dbId = 11;
    a->teams[1].dbId = 22;
    a->teams[0].players[0].dbId = 5;
    auto b = Zeroed();
    b->teams[0] = a->teams[1];
    b->teams[1] = a->teams[0];
    MatchChecksum ca(a.get()), cb(b.get());
    ca.Compute();
    cb.Compute();
    EXPECT_EQ(ca.Team(0).team.sum, cb.Team(1).team.sum);
    EXPECT_EQ(ca.Team(1).team.sum, cb.Team(0).team.sum);
    EXPECT_EQ(ca.Team(0).players[0].sum, cb.Team(1).players[0].sum);
    EXPECT_FALSE(ca.Compare(cb, nullptr));
}

TEST(MatchChecksum, LogLines)
{
    auto m = Zeroed();
    m->ballType = 0x8000;
    m->mGameSettings.pauseTime = 0xFFFFFFFFu;
    m->mGameSetup.enableItemSystem = 9;
    m->teams[1].customFormation[3].slots[0].x = 0.129f;
    m->teams[1].customFormation[3].slots[0].y = -0.129f;
    m->mGameSetup.userCount = 1;
    m->users[0].controllerId = -2;
    const std::string log = Logged(*m);
    for (char const* line : {"Tarn::CParMatch::ParTarnVersion: 10\n", "mParMatch.ballType: 32768\n",
                             "mParMatch.mGameSettings.pauseTime: 4294967295\n",
                             "mParMatch.mGameSetup.enableItemSystem: 1\n", "xOffset: 12\nyOffset: -12\n",
                             "mParMatch.mDifficultySettings.cpuBadPassPercent[i]: 0\n",
                             "mParMatch.mGameSetup.users[i].controllerId: -2\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The labelled fields: the version, numSubs, 9 x 2 of the adboards, 73
    // of the match body, 210 of the difficulty walk, the user count and one
    // user's six; per team 4 x 5 of the items, 66 + 19 + 4 + 2 team fields,
    // 4 x 23 of the formations and 30 x 55 of the player slots.
    std::size_t lines = 0;
    for (char c : log)
        lines += c == '\n';
    EXPECT_EQ(lines, 1u + 1 + 18 + 73 + 210 + 1 + 6 + 2 * (20 + 91 + 92 + 30 * 55));
    // Without a log the digest is the same.
    EXPECT_EQ(Wire(*m).size(), 63u);
}

TEST(MatchChecksum, WireFormAndItsBounds)
{
    auto m = Zeroed();
    m->teams[0].numPlayers = 11;
    m->teams[1].players[29].dbId = 3;
    MatchChecksum c(m.get());
    c.Compute();
    std::uint8_t buf[128] = {};
    EXPECT_EQ(c.Serialize(buf, 62), 0);
    ASSERT_EQ(c.Serialize(buf, 63), 63);
    EXPECT_EQ(buf[0], c.Match().sum);
    EXPECT_EQ(buf[1], c.Team(0).team.sum);
    EXPECT_EQ(buf[2 + 29], c.Team(0).players[29].sum);
    EXPECT_EQ(buf[32], c.Team(1).team.sum);
    EXPECT_EQ(buf[33 + 29], c.Team(1).players[29].sum);
    MatchChecksum back;
    EXPECT_EQ(back.Parse(buf, 62), 0);
    EXPECT_EQ(back.Parse(nullptr, 63), 0);
    EXPECT_EQ(back.Match().sum, 0);
    EXPECT_EQ(back.Parse(buf, 128), 63);
    EXPECT_TRUE(back.Compare(c, nullptr));
    EXPECT_EQ(back.Match().key, 55665) << "only the sums are read";
}

// The whole digest of a record built by the record builder, against the
// Python walk (its own tables) over the same bytes.
TEST(MatchChecksum, AgreesWithThePythonWalk)
{
    std::ifstream in(std::filesystem::path(OB2_SOURCE_DIR) / "data/sample/matchrecord/checksum.txt");
    ASSERT_TRUE(in) << "data/sample/matchrecord/checksum.txt";
    std::stringstream text;
    text << in.rdbuf();
    matchrecord::Description d;
    std::string error;
    ASSERT_TRUE(matchrecord::Parse(text.str(), &d, &error)) << error;
    ASSERT_EQ(d.bytes.size(), sizeof(Tarn::CParMatch));
    auto m = std::make_unique<Tarn::CParMatch>();
    std::memcpy(m.get(), d.bytes.data(), sizeof *m);
    const std::string file = UniqueTempPath("matchchecksum", ".rec");
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<char const*>(d.bytes.data()), std::streamsize(d.bytes.size()));
    }
    const std::string command =
        "python3 " + (std::filesystem::path(OB2_SOURCE_DIR) / "tools/matchrecord/checksum.py").string() + " " + file;
    std::string python;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, p))
            python += line;
        EXPECT_EQ(pclose(p), 0);
    }
    std::filesystem::remove(file);
    std::string ours;
    for (unsigned char b : Wire(*m)) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", b);
        ours += hex;
    }
    EXPECT_EQ(python, ours + "\n");
    // The sample sets fields of every kind: not a digest of zeros.
    EXPECT_NE(Wire(*m), Wire(*Zeroed()));
}

} // namespace
