// The web banner panels against Python's codecs and urllib, and the tour
// marker's two placements.
#include "client/screens/rooms/roompanels.h"

#include "platform/testing/capture.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "client/data/static/staticdata_test.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

namespace {

// Python's bytes of the text in the codec, percent-encoded by urllib with
// the address characters kept.
std::optional<std::string> PythonUrl(char const* codec, std::u16string const& text)
{
    std::string hex;
    for (char16_t c : text) {
        char b[8];
        std::snprintf(b, sizeof b, "%04x", static_cast<unsigned>(c));
        hex += b;
    }
    int status = -1;
    std::string out = CommandOutput(std::string("python3 -c \"import sys, urllib.parse; t = bytes.fromhex('") + hex +
                                        "').decode('utf-16-be'); sys.stdout.write(urllib.parse.quote(t.encode('" + codec +
                                        "'), safe=':/?#[]@!\\$&\\'()*+,;=~'))\"",
                                    &status);
    return status == 0 ? std::optional<std::string>(out) : std::nullopt;
}

TEST(roompanels_Banner, TheAddressInTheCodePageAsUrllibQuotesIt)
{
    struct SCase {
        char const* codec;
        UINT page;
        std::u16string address;
    };
    const SCase cases[] = {
        {"cp874", 874, u"http://banner.example/ตัวอย่าง?q=ไทย&n=1"},
        // Vietnamese with the code page's combining tone marks.
        {"cp1258", 1258, u"https://banner.example/ti\u00EA\u0301ng \u0111\u01B0\u0300\u01A1ng/100%"},
        {"cp1258", 1258, u"HTTP://banner.example/a b\"c<d>"},
    };
    int status = -1;
    CommandOutput("python3 -c pass", &status);
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    for (SCase const& c : cases) {
        const auto want = PythonUrl(c.codec, c.address);
        ASSERT_TRUE(want) << c.codec << ": Python could not encode the case";
        const auto got = BannerUrl(ZXStringW(c.address.c_str()), c.page);
        ASSERT_TRUE(got) << c.codec;
        EXPECT_EQ(*got, *want) << c.codec;
    }
}

TEST(roompanels_Banner, OnlyHttpAddressesOfTheLengthAreNavigated)
{
    EXPECT_FALSE(BannerUrl(ZXStringW(u""), 874));
    EXPECT_FALSE(BannerUrl(ZXStringW(u"javascript:alert(1)"), 874));
    EXPECT_FALSE(BannerUrl(ZXStringW(u"file:///etc/passwd"), 874));
    const std::u16string base = u"http://b.example/";
    std::u16string fits = base + std::u16string(kBannerAddressMax - base.size(), u'a');
    EXPECT_EQ(BannerUrl(ZXStringW(fits.c_str()), 874)->size(), kBannerAddressMax);
    // One more byte, or a space that becomes three: too long, not cut.
    EXPECT_FALSE(BannerUrl(ZXStringW((fits + u"a").c_str()), 874));
    fits.back() = u' ';
    EXPECT_FALSE(BannerUrl(ZXStringW(fits.c_str()), 874));
}

TEST(roompanels_Banner, WhichPanelByNationAndRoom)
{
    struct SCase {
        int nation;
        bool multiPlay, coop;
        SWebPanelChoice want;
    };
    const SCase cases[] = {
        {4, false, false, {4, 2}}, {7, false, false, {4, 2}}, {5, true, false, {5, 1}},
        {6, false, true, {5, 1}},  {3, true, false, {}},      {8, false, false, {}},
        {0, false, false, {}},
    };
    for (SCase const& c : cases)
        EXPECT_EQ(ChooseWebPanels(c.nation, c.multiPlay, c.coop), c.want) << c.nation;
}

TEST(roompanels_Tour, PlacementAt49And50Of100AndAnEmptyTour)
{
    // Bar from x 20, 200 wide; marker 30 wide.
    EXPECT_EQ(PlaceTourMarker(49, 100, 20, 200, 30), (STourMarker {true, 49, 0, 20 + 98 - 9, 2}));
    EXPECT_EQ(PlaceTourMarker(50, 100, 20, 200, 30), (STourMarker {true, 50, 1, 20 + 100 - 30 + 9, 0}));
    EXPECT_FALSE(PlaceTourMarker(3, 0, 20, 200, 30).shown);
}

} // namespace

// Message 57: the entries and values by their counts; a count the bytes
// cannot hold throws before anything is kept.
// The co-op league texts: the game of (league, players) by the room's
// capacity less one in kinds 6 and 7, and the league of the current
// entry's team.
// The club-league-tour panel: only in kind 6, unchanged without the
// league or its tour, else the badge, the name and the points towards the
// tour's points per league.
TEST(roompanels_Tour, PanelByKindLeagueAndTour)
{
    TestWorld w;
    w.Set(u"league.db", u"13|Premier|프리미어|all|0|0|0|14|0|2~2|Second|둘째|all|0|0|0|14|0|2~99|Lone|외톨이|all|0|0|0|7|0|2~");
    w.Set(u"ClubLeagueTour.db", u"14|England|1500|0|0|0|0|0|0|0|0|0|0|0|0|0|0~");
    auto data = w.Make();
    ASSERT_EQ(data->LoadLeagueTable(), 1);
    ASSERT_EQ(data->LoadClubLeagueTourTable(), 1);
    EXPECT_EQ(ChooseTourPanel(5, 13, 10, data.get()).show, STourPanel::kHidden);
    EXPECT_EQ(ChooseTourPanel(6, 555, 10, data.get()).show, STourPanel::kUnchanged); // no such league
    EXPECT_EQ(ChooseTourPanel(6, 99, 10, data.get()).show, STourPanel::kUnchanged);  // in no tour
    EXPECT_EQ(ChooseTourPanel(6, 13, 10, nullptr).show, STourPanel::kUnchanged);
    const STourPanel p = ChooseTourPanel(6, 13, 735, data.get());
    EXPECT_EQ(p.show, STourPanel::kShown);
    EXPECT_EQ(p.badge, u"quest\\badge\\badge_305.tga");
    EXPECT_EQ(p.leagueName, u"프리미어");
    EXPECT_EQ(p.progress, 735);
    EXPECT_EQ(p.total, 1500);
    EXPECT_EQ(p.count, u"<font color ='red'>735</font>/1500");
    EXPECT_EQ(ChooseTourPanel(6, 2, 0, data.get()).badge, u""); // league 2 has no badge
}

TEST(roompanels_Coop, LeagueTextsByGameAndCurrentTeam)
{
    TestWorld w;
    w.Set(u"league.db", u"13|Premier|프리미어|all|0|0|0|14|0|2~");
    w.Set(u"leagueteam.db", u"13|10~");
    // League 2 for three players (kind 7, set-up 0: 4 - 1) at level column
    // 3, and for four players (kind 0, set-up 1) at column 5.
    w.Set(u"CoopInstanceGame.db", u"2|3|4|3~2|5|5|4~");
    auto data = w.Make();
    ASSERT_EQ(data->LoadLeagueTable(), 1);
    ASSERT_EQ(data->LoadLeagueTeamTable(), 1);
    ASSERT_EQ(data->LoadCoopInstanceGame(), 1);
    SCoopInfo info;
    info.league = 2;
    info.entries.resize(2);
    info.entries[0].teamId = 99;
    info.entries[1].teamId = 10;
    info.current = 1;
    struct Case {
        const char* name;
        int gameType, kind, setup, current;
        bool empty;
        SCoopLeagueView view;
    } const cases[] = {
        {"kind 7, three players", 6, 7, 0, 1, false, {true, 2, u"프리미어"}},
        {"kind 0, four players", 6, 0, 1, 1, false, {true, 4, u"프리미어"}},
        {"kind 6 set-up 4: four players", 6, 6, 4, 1, false, {true, 4, u"프리미어"}},
        {"no game for two players", 6, 0, 0, 1, false, {}},
        {"another game type", 3, 7, 0, 1, false, {}},
        {"a team in no league", 6, 7, 0, 0, false, {false, 2, u""}},
        {"current past the entries", 6, 7, 0, 2, false, {false, 2, u""}},
        {"no entries", 6, 7, 0, 0, true, {}},
    };
    for (Case const& c : cases) {
        SCoopInfo i = info;
        i.current = static_cast<std::uint8_t>(c.current);
        if (c.empty)
            i.entries.clear();
        EXPECT_EQ(ChooseCoopLeagueView(i, c.gameType, c.kind, c.setup, data.get()), c.view) << c.name;
    }
    EXPECT_EQ(ChooseCoopLeagueView(info, 6, 7, 0, nullptr), SCoopLeagueView {});
}

TEST(roompanels_Coop, InformationReadByItsCounts)
{
    ob2test::Writer w;
    w.U8(3).U8(1).U8(9).U8(2);
    w.U32(1001).U32(1).U32(2).U32(3).U32(4).U8(5);
    w.U32(1002).U32(6).U32(7).U32(8).U32(9).U8(1);
    w.U8(2).U32(70).U32(80);
    CGameContext ctx;
    CInPacket in = CInPacket::FromPayload(w.bytes().data(), w.bytes().size());
    const SCoopInfo info = ReadCoopInfo(in, ctx);
    EXPECT_EQ(in.GetRemaining(), 0u);
    // The room record is kept as read, its map untouched.
    EXPECT_EQ(ctx.roomRecord.code, 3);
    EXPECT_EQ(ctx.roomRecord.index, 1);
    EXPECT_EQ(ctx.roomRecord.state, 9);
    ASSERT_EQ(ctx.roomRecord.entries.GetCount(), 2);
    EXPECT_EQ(ctx.roomRecord.entries[1], (SRoomRecord::Entry {{1002, 6, 7, 8, 9}, 1}));
    ASSERT_EQ(ctx.roomRecord.values.GetCount(), 2);
    EXPECT_EQ(ctx.roomRecord.values[1], 80u);
    EXPECT_EQ(info.league, 3);
    EXPECT_EQ(info.current, 1);
    EXPECT_EQ(info.third, 9);
    ASSERT_EQ(info.entries.size(), 2u);
    EXPECT_EQ(info.entries[1].teamId, 1002u);
    EXPECT_EQ(info.entries[1].values[3], 9u);
    EXPECT_EQ(info.entries[0].flag, 5);
    EXPECT_EQ(info.values, (std::vector<std::uint32_t> {70, 80}));
    // An empty list, and counts past the bytes.
    ob2test::Writer empty;
    empty.U8(1).U8(0).U8(0).U8(0).U8(0);
    CInPacket e = CInPacket::FromPayload(empty.bytes().data(), empty.bytes().size());
    EXPECT_TRUE(ReadCoopInfo(e, ctx).entries.empty());
    EXPECT_EQ(ctx.roomRecord.entries.GetCount(), 0) << "a fresh record for every message";
    EXPECT_EQ(ctx.roomRecord.code, 1);
    // A short body leaves what the context held.
    for (std::size_t cut : {std::size_t(5), std::size_t(30), w.bytes().size() - 1}) {
        ob2test::Bytes b(w.bytes().begin(), w.bytes().begin() + static_cast<std::ptrdiff_t>(cut));
        CInPacket c = CInPacket::FromPayload(b.data(), b.size());
        EXPECT_THROW(ReadCoopInfo(c, ctx), ZException) << cut;
        EXPECT_EQ(ctx.roomRecord.code, 1) << cut;
        EXPECT_EQ(ctx.coopInfo.league, 1) << cut;
    }
    ob2test::Writer huge;
    huge.U8(1).U8(0).U8(0).U8(200).U32(1);
    CInPacket h = CInPacket::FromPayload(huge.bytes().data(), huge.bytes().size());
    EXPECT_THROW(ReadCoopInfo(h, ctx), ZException);
}
