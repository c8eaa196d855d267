// The channel popup's rules: the list read from 82 (short bodies throw),
// the tabs, the sort, row identity, load texts, pages and the refusals of
// a move.
#include "client/screens/chat/channellist.h"

#include "client/net/packet.h"

#include <gtest/gtest.h>

namespace {

// Checks the channel rules without panes or a connection. Rows of this type are written out as a
// reply by ChannelList, reopened by Body and read by ReadChannelList, so the reading and tab tests
// run on real message bytes. The sort, identity and move tests fill in entries directly, leaving
// the fields they don't care about at their defaults.
struct Row {
    std::uint32_t id;
    std::uint8_t category, load;
    std::u16string name;
    std::uint32_t users, region;
};

// The count is passed apart from the rows, so a test can announce more entries than it writes.
// Kind 3 and flags 7 differ from a new entry's defaults of 2 and 10, so a field that was never
// read would be noticed.
CSendPacket ChannelList(std::vector<Row> const& rows, std::uint32_t count)
{
    CSendPacket p(kChannelListReply);
    p.WriteU32(count);
    for (Row const& r : rows) {
        p.WriteU32(r.id);
        p.WriteU8(3);
        p.WriteU8(r.category);
        PutString(p, r.name);
        p.WriteU8(r.load);
        p.WriteU16(7);
        p.WriteU32(r.users);
        p.WriteU32(r.region);
        std::uint8_t extra[SChannelEntry::kExtraBytes] = {};
        // A marker unlike the default first byte of 10, showing that the block was copied from the
        // packet.
        extra[0] = 0x2A;
        p.WriteBytes(extra, sizeof extra);
    }
    return p;
}

CInPacket Body(CSendPacket const& p, std::size_t cut = 0)
{
    // Skips the two bytes of the message id, since ReadChannelList starts at the count. The cut
    // shortens the body from its end.
    return CInPacket::FromPayload(p.GetPayload() + 2, p.GetLength() - 2 - cut);
}

// Three rows belong to tab 0, one of them in region 2 for the region filter. Category 6 has to be
// folded onto tab 5, and category 9 has no tab at all.
const std::vector<Row> kRows = {
    {46201, 0, 0, u"자유 1", 10, 1}, {46202, 0, 2, u"자유 2", 1900, 2}, {46203, 6, 1, u"대회", 300, 1},
    {46204, 9, 0, u"없는 탭", 1, 1}, {46205, 0, 1, u"가나다", 50, 1},
};

TEST(ChannelList, TheReplyReadsEveryFieldAndAShortOneThrows)
{
    const CSendPacket p = ChannelList(kRows, 5);
    CInPacket in = Body(p);
    const std::vector<SChannelEntry> list = ReadChannelList(in);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[1].channelId, 46202u);
    EXPECT_EQ(list[1].kind, 3u);
    EXPECT_EQ(list[1].name, u"자유 2");
    EXPECT_EQ(list[1].loadLevel, 2u);
    EXPECT_EQ(list[1].flags, 7);
    EXPECT_EQ(list[1].userCount, 1900u);
    EXPECT_EQ(list[1].regionId, 2u);
    EXPECT_EQ(list[1].extra[0], 0x2A);
    // One byte leaves the last extra block short, and 188 bytes remove it whole. The first four
    // entries stay complete in both cases, so the throw has to come from the last one.
    for (std::size_t cut : {std::size_t {1}, SChannelEntry::kExtraBytes}) {
        CInPacket shortIn = Body(p, cut);
        EXPECT_ANY_THROW(ReadChannelList(shortIn)) << cut;
    }
    // A count past the body throws without reserving for it.
    const CSendPacket huge = ChannelList(kRows, 0xFFFFFFFFu);
    CInPacket hugeIn = Body(huge);
    // The five real entries read normally, and the sixth runs out of bytes.
    EXPECT_ANY_THROW(ReadChannelList(hugeIn));
    // A new entry's defaults.
    const SChannelEntry fresh;
    EXPECT_EQ(fresh.kind, 2u);
    EXPECT_EQ(fresh.flags, 10);
    // The initializer names only the first byte; the remaining ones are zero.
    EXPECT_EQ(fresh.extra[0], 10);
    EXPECT_EQ(fresh.extra[1], 0);
}

TEST(ChannelList, TabsTakeCategorySixOnTabFiveAndSkipOthers)
{
    const CSendPacket p = ChannelList(kRows, 5);
    CInPacket in = Body(p);
    const std::vector<SChannelEntry> list = ReadChannelList(in);
    auto ids = [](std::vector<SChannelEntry const*> const& tab) {
        std::vector<std::uint32_t> out;
        for (auto* e : tab)
            out.push_back(e->channelId);
        return out;
    };
    // The region of 1 must have no effect while regionOnly is false, so 46202 from region 2 stays
    // listed.
    auto tabs = ChannelTabs(list, kChannelTabs, false, 1);
    ASSERT_EQ(tabs.size(), 6u);
    EXPECT_EQ(ids(tabs[0]), (std::vector<std::uint32_t> {46201, 46202, 46205}));
    EXPECT_EQ(ids(tabs[5]), (std::vector<std::uint32_t> {46203}));
    // Feature switch 3 with the user's region lists that region only; a
    // region of 0 lists everything.
    EXPECT_EQ(ids(ChannelTabs(list, kChannelTabs, true, 1)[0]), (std::vector<std::uint32_t> {46201, 46205}));
    EXPECT_EQ(ids(ChannelTabs(list, kChannelTabs, true, 0)[0]), (std::vector<std::uint32_t> {46201, 46202, 46205}));
    // With fewer tabs the category 6 channel has none.
    EXPECT_TRUE(ChannelTabs(list, 5, false, 0)[4].empty());
}

TEST(ChannelList, SortsByNameOrLoadAndKeepsEqualsInOrder)
{
    // Ids 2 and 4 share a name and ids 1 and 4 share a load, so both sort keys have a tie that
    // shows whether equals keep their order.
    std::vector<SChannelEntry> list(4);
    const char16_t* names[] = {u"다", u"가", u"나", u"가"};
    const std::uint32_t loads[] = {1, 2, 0, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        list[i].channelId = static_cast<std::uint32_t>(i + 1);
        list[i].name = names[i];
        list[i].loadLevel = loads[i];
    }
    // Descending is not the ascending order reversed: by name it gives 1 3 2 4 against 2 4 3 1,
    // because the tied 2 and 4 stay in arrival order. Keys 0 and 7 compare everything as equal and
    // leave the rows alone.
    struct Case {
        int key;
        bool ascending;
        std::vector<std::uint32_t> order;
    } const cases[] = {
        {1, true, {2, 4, 3, 1}}, {1, false, {1, 3, 2, 4}}, {2, true, {3, 1, 4, 2}},
        {2, false, {2, 1, 4, 3}}, {0, true, {1, 2, 3, 4}}, {7, false, {1, 2, 3, 4}},
    };
    for (Case const& c : cases) {
        std::vector<SChannelEntry const*> rows;
        for (auto const& e : list)
            rows.push_back(&e);
        SortChannels(rows, c.key, c.ascending);
        std::vector<std::uint32_t> got;
        for (auto* e : rows)
            got.push_back(e->channelId);
        EXPECT_EQ(got, c.order) << c.key << " " << c.ascending;
    }
}

TEST(ChannelList, RowIdentityLoadTextsAndPages)
{
    SChannelEntry a, b;
    a.channelId = b.channelId = 46201;
    a.name = u"자유 1";
    b.name = u"자유 2";
    EXPECT_FALSE(a.SameChannel(b)) << "names differ";
    b.name = a.name;
    b.regionId = 9;
    b.extra[5] = 1;
    EXPECT_TRUE(a.SameChannel(b)) << "region and extra are not part of it";
    b.userCount = 1;
    EXPECT_FALSE(a.SameChannel(b));

    EXPECT_EQ(ChannelLoadText(0), u"원활");
    EXPECT_EQ(ChannelLoadText(1), u"보통");
    EXPECT_EQ(ChannelLoadText(2), u"혼잡");
    EXPECT_EQ(ChannelLoadColour(0), 0xFF4D7CCEu);
    EXPECT_EQ(ChannelLoadColour(1), 0xFFEE6100u);
    EXPECT_EQ(ChannelLoadColour(2), 0xFFDD2217u);
    for (std::uint32_t beyond : {3u, 255u}) {
        EXPECT_EQ(ChannelLoadText(beyond), u"");
        EXPECT_FALSE(ChannelLoadColour(beyond).has_value());
    }

    EXPECT_EQ(ChannelPageCount(12), 3);
    EXPECT_EQ(ChannelRowsOnPage(12, 0), 5);
    EXPECT_EQ(ChannelRowsOnPage(12, 2), 2);
    // Page 3 would start at entry 15, past the 12 there are.
    EXPECT_EQ(ChannelRowsOnPage(12, 3), 0);
    EXPECT_EQ(ChannelPageCount(0), 1);
    // An exact multiple adds no empty page: 14 / 5 = 2.
    EXPECT_EQ(ChannelPageCount(10), 2);
}

TEST(ChannelList, ADoubleClickMovesOrIsRefusedInOrder)
{
    SChannelEntry e;
    e.channelId = 46202;
    e.name = u"붐빔<&>";
    // One below the limit of 1900, so the two checks that follow pin down the exact boundary.
    e.userCount = 1899;
    SChannelMoveContext c;
    c.currentChannel = 46201;
    EXPECT_EQ(CheckChannelMove(e, c).result, SChannelMove::kMove) << "1899 users are allowed";
    e.userCount = 1900;
    const SChannelMove crowded = CheckChannelMove(e, c);
    EXPECT_EQ(crowded.result, SChannelMove::kRefused);
    // The name's own markup characters must come out escaped, while the font tags around it stay
    // real tags.
    EXPECT_NE(crowded.message.find(u"<font color='blue'> 붐빔&lt;&amp;&gt; </font>채널은 매우"), std::u16string::npos);
    c.nation = 3;
    EXPECT_EQ(CheckChannelMove(e, c).result, SChannelMove::kMove) << "other nations are not limited";
    // From here on the conditions pile up without being cleared, so each newly set one has to win
    // over those before it. This walks the order of the checks from last to first.
    c.teamManagementWithFullRoom = true;
    EXPECT_EQ(CheckChannelMove(e, c).message, u"팀관리에서는 채널을 변경할 수 없습니다.");
    c.matchWithFullRoom = true;
    EXPECT_EQ(CheckChannelMove(e, c).message, u"이 경기 중에는 채널을 변경할 수 없습니다.");
    c.currentChannel = 46202;
    EXPECT_EQ(CheckChannelMove(e, c).message, u"현재 입장하신 채널입니다.");
    // With every later refusal condition but crowding still in force, unhandled invitations must
    // end the attempt silently.
    c.invitesHandled = false;
    EXPECT_EQ(CheckChannelMove(e, c).result, SChannelMove::kNothing);
    EXPECT_EQ(CheckChannelMove(e, c).message, u"");
}

} // namespace
