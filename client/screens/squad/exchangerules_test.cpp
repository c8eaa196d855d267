#include "client/screens/squad/exchangerules.h"

#include "client/net/packet.h"
#include "platform/base/codepage.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct SCards {
    int held = 0;
};
bool Release(void* owner, int count) { return static_cast<SCards*>(owner)->held >= count; }

// Players: ids by line, 1xx goalkeepers, 2xx defence, 3xx midfield, 4xx attack.
SExchangeSide Side(std::uint32_t id, std::uint32_t team) { return {id, static_cast<int>(id / 100) - 1, 7, team}; }

TEST(ExchangeRules, LevelAllowance)
{
    const std::array<std::pair<int, int>, 6> cases {{{1, 1}, {9, 1}, {10, 2}, {39, 2}, {40, 3}, {99, 3}}};
    for (auto const& c : cases) EXPECT_EQ(ExchangeLevelAllowance(c.first), c.second) << c.first;
}

// Each case: mode, limit, release cards held, the swaps in order (A id, B id,
// A team, B team), the result of each and the position changes after.
struct SSwapCase {
    char const* name;
    bool teamMove;
    int limit;
    int release;
    std::vector<std::array<std::uint32_t, 4>> swaps;
    std::vector<EExchange> results;
    int changes;
    std::size_t entries;
};

TEST(ExchangeRules, SwapTable)
{
    using E = EExchange;
    const std::vector<SSwapCase> cases {
        {"same line", true, 1, 0, {{201, 202, 1, 2}}, {E::Swapped}, 0, 1},
        {"level 9, no cards: the second is refused", true, 1, 0,
         {{201, 202, 1, 2}, {203, 204, 1, 2}}, {E::Swapped, E::UsedUp}, 0, 1},
        {"undo of a line change restores the count", true, 3, 1,
         {{201, 301, 1, 2}, {301, 201, 1, 2}}, {E::Swapped, E::Undone}, 0, 0},
        {"undo frees the allowance again", true, 1, 0,
         {{201, 202, 1, 2}, {202, 201, 1, 2}, {203, 204, 1, 2}}, {E::Swapped, E::Undone, E::Swapped}, 0, 1},
        {"a swapped player only swaps back (team move)", true, 3, 0,
         {{201, 202, 1, 2}, {202, 203, 1, 2}, {204, 201, 1, 2}}, {E::Swapped, E::AlreadySwapped, E::AlreadySwapped},
         0, 1},
        {"dream team: no such check and no undo", false, 0, 0,
         {{201, 202, 1, 2}, {202, 203, 1, 2}, {203, 201, 1, 2}}, {E::Swapped, E::Swapped, E::Swapped}, 0, 3},
        {"goalkeeper only for a goalkeeper", true, 3, 5,
         {{101, 201, 1, 2}, {401, 102, 1, 2}, {101, 102, 1, 2}}, {E::Goalkeeper, E::Goalkeeper, E::Swapped}, 0, 1},
        {"release cards counted per cross-line swap", true, 3, 2,
         {{201, 301, 1, 2}, {302, 401, 1, 2}, {303, 402, 1, 2}}, {E::Swapped, E::Swapped, E::NoReleaseCard}, 2, 2},
        {"no release card", true, 3, 0, {{201, 301, 1, 2}}, {E::NoReleaseCard}, 0, 0},
        {"same team: only self swaps", true, 3, 0,
         {{201, 202, 5, 5}, {201, 201, 5, 5}}, {E::SameTeam, E::Swapped}, 0, 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        CExchangeLedger ledger;
        ledger.Reset(c.teamMove, c.limit);
        SCards cards {c.release};
        ASSERT_EQ(c.swaps.size(), c.results.size());
        for (std::size_t i = 0; i < c.swaps.size(); ++i) {
            auto const& s = c.swaps[i];
            EXPECT_EQ(ledger.Exchange(Side(s[0], s[2]), Side(s[1], s[3]), Release, &cards), c.results[i])
                << "swap " << i;
        }
        EXPECT_EQ(ledger.PositionChanges(), c.changes);
        EXPECT_EQ(ledger.Entries().size(), c.entries);
    }
}

TEST(ExchangeRules, ReleaseNoticeOnlyForLineChanges)
{
    CExchangeLedger ledger;
    ledger.Reset(true, 3);
    SCards cards {1};
    bool notice = true;
    ledger.Exchange(Side(201, 1), Side(202, 2), Release, &cards, &notice);
    EXPECT_FALSE(notice);
    ledger.Exchange(Side(203, 1), Side(301, 2), Release, &cards, &notice);
    EXPECT_TRUE(notice);
    EXPECT_EQ(ledger.Entries().back(), (SExchangeEntry {203, 301, 7}));
}

TEST(ExchangeRules, DreamTeamStopsBeforeTheCountByteWraps)
{
    CExchangeLedger ledger;
    ledger.Reset(false, 0);
    for (std::uint32_t i = 0; i < kMaxDreamTeamSwaps; ++i)
        ASSERT_EQ(ledger.Exchange(Side(200, 1), Side(201, 2), nullptr, nullptr), EExchange::Swapped) << i;
    EXPECT_EQ(ledger.Exchange(Side(200, 1), Side(201, 2), nullptr, nullptr), EExchange::UsedUp);
    EXPECT_EQ(ExchangeRefusalText(EExchange::UsedUp), kSwapsUsedUpText);
    EXPECT_EQ(MakeDreamTeamRequest(ledger).GetPayload()[2], 255);
}

TEST(ExchangeRules, CardsUsedByATeamMove)
{
    struct C {
        int swaps, level, special, extension;
        SExchangeCards used;
    };
    const std::array<C, 6> cases {{
        {2, 2, 0, 0, {0, 0, true}},
        {3, 2, 1, 1, {1, 0, true}},  // league 900001: the second kind first
        {4, 2, 1, 1, {1, 1, true}},
        {4, 2, 0, 2, {0, 2, true}},
        {4, 2, 0, 1, {0, 2, false}},  // not covered: refused, not silently lost
        {3, 1, 0, 0, {0, 2, false}},
    }};
    for (auto const& c : cases) {
        const SExchangeCards u = ExchangeCardsUsed(c.swaps, c.level, c.special, c.extension);
        EXPECT_EQ(u.special, c.used.special) << c.swaps << " " << c.level;
        EXPECT_EQ(u.extension, c.used.extension) << c.swaps << " " << c.level;
        EXPECT_EQ(u.covered, c.used.covered) << c.swaps << " " << c.level;
    }
}

std::string RunPython(std::string const& script, std::string const& arg)
{
    const std::string cmd = "python3 -c \"" + script + "\" " + arg;
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, f)) out += buf;
        pclose(f);
    }
    return out;
}

TEST(ExchangeRules, DreamTeamRequestDecodesWithPythonStruct)
{
    CExchangeLedger ledger;
    ledger.Reset(false, 0);
    SCards cards {9};
    ledger.Exchange(Side(201, 1), Side(202, 2), Release, &cards);
    ledger.Exchange(Side(301, 1), Side(401, 2), Release, &cards);
    ledger.Exchange(Side(203, 1), Side(302, 2), Release, &cards);
    const CSendPacket p = MakeDreamTeamRequest(ledger);
    const auto path = UniqueTempPath("exchange71", ".bin");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(p.GetPayload()), p.GetLength());
    const std::string decoded = RunPython(
        "import sys,struct\n"
        "d=open(sys.argv[1],'rb').read(); i,n,c=struct.unpack_from('<HBB',d)\n"
        "pairs=[struct.unpack_from('<II',d,4+8*k) for k in range(n)]\n"
        "assert len(d)==4+8*n\n"
        "print(i,n,c,' '.join('%d:%d'%q for q in pairs))",
        path.string());
    std::filesystem::remove(path);
    // The last made first, joining before leaving.
    EXPECT_EQ(decoded, "71 3 2 302:203 401:301 202:201\n");
}

// The one-character rule against Python's codecs: a character passes for
// nation 1 when its GB2312 form has a lead byte 176-254 and a trail byte
// above 160, for nation 0 when its CP949 form lies in the KS syllable rows.
TEST(ExchangeRules, OneCharacterSearchAgainstPythonCodecs)
{
    const std::u16string sample = u"가힣똠뷁a Z1中国啊齄丂";
    std::string hex;
    for (char16_t ch : sample) {
        char b[8];
        std::snprintf(b, sizeof b, "%04x,", static_cast<unsigned>(ch));
        hex += b;
    }
    const std::string oracle = RunPython(
        "import sys\n"
        "def ok(ch,cp,lo,hi):\n"
        "  try: b=ch.encode(cp)\n"
        "  except UnicodeError: return 0\n"
        "  return int(len(b)==2 and lo<=b[0]<=hi and b[1]>160 and b[1]<255)\n"
        "cs=[chr(int(h,16)) for h in sys.argv[1].split(',') if h]\n"
        "print(''.join('%d%d'%(ok(c,'gb2312',176,254),ok(c,'cp949',176,200)) for c in cs))",
        hex);
    ASSERT_EQ(oracle.size(), sample.size() * 2 + 1) << "python3 missing?";
    const UINT saved = GetACP();
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const std::u16string one(1, sample[i]);
        platform::SetAnsiCodePage(936);
        EXPECT_EQ(IsSearchTextLongEnough(one, 1), oracle[2 * i] == '1') << "nation 1, char " << i;
        platform::SetAnsiCodePage(949);
        EXPECT_EQ(IsSearchTextLongEnough(one, 0), oracle[2 * i + 1] == '1') << "nation 0, char " << i;
    }
    platform::SetAnsiCodePage(saved);
    EXPECT_FALSE(IsSearchTextLongEnough(u"", 0));
    EXPECT_TRUE(IsSearchTextLongEnough(u"ab", 1));
}

}  // namespace
