// The co-op record popup on its sample layout, fed by the test server's
// record of the co-op partners: the request of a seat's user, the reply
// for another user, the title with an escaped name, the levels, the
// history's runs, the empty career, and the squad's rows, sort passes and
// pages.
#include "client/screens/coop/cooprecord.h"

#include "client/bridge/gamecontext.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/staticdata_test.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/base/utf.h"
#include "tools/testserver/coop/cooproad.h"
#include "tools/testserver/coop/cooprecordroad.h"
#include "tools/testserver/core/fieldreader.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using ob2test::kCoopFirstPartner;
using ob2test::kCoopSecondPartner;

// A missing parent or child counts as not shown, so callers need not check the panes first.
bool Shown(CPane* parent, int child)
{
    CPane* p = parent ? parent->GetChildByIndex(child) : nullptr;
    return p && p->IsVisible();
}

// The fixture puts two partners in seats 1 and 2, opens the popup for one of them and plays the
// server by handing built replies straight to OnPacket.
class CoopRecord : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // The table is set before Make builds the permanent data, and the load must return 1
        // before a test may rely on the areas.
        TestWorld w;
        // Areas 2 and 6 of three matches (levels 0 and 2); area 9 is not in
        // the table.
        w.Set(u"CoopInstanceGame.db", u"2|1|3|2|0|0|0|0|1|2|3|4|5|0|0|0|0|0|200|400|600|800|1000~"
                                      u"6|3|3|2|0|0|0|0|1|2|3|4|5|0|0|0|0|0|200|400|600|800|1000~");
        data = w.Make();
        ASSERT_EQ(data->LoadCoopInstanceGame(), 1);
        GetFeatureMap()->SetAt(static_cast<eFeatures>(52), 1);
        CGameContext& ctx = *CGameContext::GetInstance();
        // Users left in the shared context would be found by slot or key, so it starts with just
        // the two partners.
        ctx.RemoveAllUsers();
        USERINFO& partner = ctx.AddUser(kCoopFirstPartner);
        partner.slot = 1;
        // The csn differs from the user key by 4000, so a request that mixed up the two fields
        // would fail the test.
        partner.csn = kCoopFirstPartner + 4000;
        // The markup in this name is deliberate input: the title test checks that it appears as
        // plain text.
        partner.name = ZXStringW(u"<b>최</b>감독");
        USERINFO& second = ctx.AddUser(kCoopSecondPartner);
        second.slot = 2;
        second.csn = kCoopSecondPartner + 4000;
        second.name = ZXStringW(u"정감독");
    }
    void TearDown() override
    {
        // The popup is closed and released before the users and the permanent data it draws on are
        // taken away.
        if (popup)
            popup->Close();
        popup = nullptr;
        CGameContext::GetInstance()->RemoveAllUsers();
        data.reset();
        LobbySuite::TearDown();
    }
    void Open(std::uint8_t slot)
    {
        // The popup is handed on through the member because ASSERT_NE can only be used in a
        // function that returns nothing.
        popup = OpenCoopRecord(slot);
        ASSERT_NE(popup, nullptr);
    }
    int Reply(std::uint32_t usn, ob2test::UserTeamInfo* change = nullptr)
    {
        // Without a change the key must be one the test server has a record for, since the
        // optional is read below; a change replaces the whole record.
        std::optional<ob2test::UserTeamInfo> u = ob2test::CoopRecordUser(usn);
        if (change)
            u = *change;
        // The message is built with the client's own feature switches, so that its layout fits
        // what the client reads.
        const ob2test::OutMessage m = ob2test::MakeUserTeamInfo(*u, IsFeatureOn(36), IsFeatureOn(46), true);
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        // The message id leads the payload and is taken off here, so OnPacket starts at the body,
        // as it expects.
        const int id = in.ReadU16();
        return popup->OnPacket(id, in);
    }
    CCooppaneRecordplayerlist* Squad()
    {
        auto* players = popup->GetChild<CCooppaneRecordplayer>(CCooppaneRecord::kPlayers);
        return players ? players->List() : nullptr;
    }
    // The ids come in the list's current order over all pages, which makes them a snapshot to
    // compare sorts with.
    std::vector<std::uint32_t> SquadIds()
    {
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < Squad()->ItemCount(); ++i)
            ids.push_back(Squad()->Items()[i]->PlayerId);
        return ids;
    }
    std::unique_ptr<COBPermanentData> data;
    ZRef<CCooppaneRecord> popup;
};

} // namespace

TEST_F(CoopRecord, TheSeatsUserIsAskedForAndOnlyHisReplyIsShown)
{
    Open(1);
    ASSERT_EQ(Sent(kCoopRecordRequest), 1);
    const std::vector<std::uint8_t> body = LastBody(kCoopRecordRequest);
    ob2test::Reader r(body);
    std::uint32_t usn = 0, csn = 0;
    std::uint16_t kind = 0;
    std::uint8_t a = 0, b = 0;
    // The reads follow the order of the request's fields and stop at the first that fails; AtEnd
    // then proves that nothing follows them.
    ASSERT_TRUE(r.U32(usn) && r.U16(kind) && r.U8(a) && r.U32(csn) && r.U8(b) && r.AtEnd());
    EXPECT_EQ(usn, kCoopFirstPartner);
    EXPECT_EQ(kind, 11);
    EXPECT_EQ(csn, kCoopFirstPartner + 4000);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(popup->IsAwaiting(kCoopRecordReply));
    // The title before any reply is kept, to show that the other user's reply leaves it alone.
    const std::u16string title = ChildText(popup.get(), CCooppaneRecord::kTitle);

    // Another user's reply is read and kept; the panes stay as they were.
    EXPECT_EQ(Reply(kCoopSecondPartner), 1);
    // The held result does change with a foreign reply; only the panes are guarded by the user
    // key.
    EXPECT_EQ(popup->Result().header[0], kCoopSecondPartner);
    EXPECT_EQ(ChildText(popup.get(), CCooppaneRecord::kTitle), title);
    EXPECT_EQ(Squad()->ItemCount(), 0);

    EXPECT_EQ(Reply(kCoopFirstPartner), 1);
    EXPECT_EQ(ChildText(popup.get(), CCooppaneRecord::kTitle),
              u"<b>최</b>감독님의 이전 기록")
        << "the user's name goes into the markup escaped and shows as written";
    CPane* levels = popup->GetChildByIndex(CCooppaneRecord::kLevels);
    EXPECT_EQ(ChildText(levels, 13), u"(75%)");
    EXPECT_EQ(ChildText(levels, 14), u"(33%)");
    EXPECT_EQ(ChildText(levels, 5), u"4");
    EXPECT_EQ(ChildText(levels, 9), u"3");
    auto* history = popup->GetChild<CCooppaneRecordhistory>(CCooppaneRecord::kHistory);
    ASSERT_NE(history, nullptr);
    std::vector<ZRef<SCategoryInfo>> const& runs = history->List()->Headers();
    // The assertion is fatal because the lines below index four runs.
    ASSERT_EQ(runs.size(), 4u) << "the run of game 9 is left out";
    EXPECT_EQ(runs[0]->runValue, 150) << "the last run first";
    EXPECT_EQ(runs[0]->rowKind, SCategoryInfo::kExpanded);
    EXPECT_EQ(runs[0]->won, 1);
    EXPECT_EQ(runs[1]->won, 0) << "2:2, penalties 3:4";
    EXPECT_EQ(runs[2]->won, 0);
    EXPECT_EQ(runs[3]->won, 1) << "cleared with a 1:1 won on penalties";
    EXPECT_FALSE(Shown(popup.get(), CCooppaneRecord::kEmptyImage));
    // Twelve of fourteen players: the locked and the training one left out.
    EXPECT_EQ(Squad()->ItemCount(), 12);
    CPane* row = Squad()->GetChildByIndex(0);
    // With records the count pane is shown and its empty form hidden; the next test expects the
    // reverse.
    EXPECT_TRUE(Shown(row, 19));
    EXPECT_FALSE(Shown(row, 20));
}

TEST_F(CoopRecord, AnEmptyCareerShowsItsPictureDashesAndNoCounts)
{
    Open(2);
    EXPECT_EQ(Reply(kCoopSecondPartner), 1);
    EXPECT_EQ(ChildText(popup.get(), CCooppaneRecord::kTitle), u"정감독님의 이전 기록");
    // Without runs the picture and its text appear, while the squad is still listed.
    EXPECT_TRUE(Shown(popup.get(), CCooppaneRecord::kEmptyImage));
    EXPECT_TRUE(Shown(popup.get(), CCooppaneRecord::kEmptyText));
    CPane* levels = popup->GetChildByIndex(CCooppaneRecord::kLevels);
    EXPECT_EQ(ChildText(levels, 13), u"      -");
    EXPECT_EQ(ChildText(levels, 9), u"-");
    ASSERT_EQ(Squad()->ItemCount(), 12);
    // The loop goes over the visible row panes, not the twelve items, because the twelfth player
    // is on the second page and has no pane yet.
    for (int i = 0; i < Squad()->Rows(); ++i) {
        CPane* row = Squad()->GetChildByIndex(i);
        EXPECT_FALSE(Shown(row, 19)) << i;
        EXPECT_TRUE(Shown(row, 20)) << i;
    }
}

TEST_F(CoopRecord, AShortReplyShowsNothing)
{
    Open(1);
    std::optional<ob2test::UserTeamInfo> u = ob2test::CoopRecordUser(kCoopFirstPartner);
    ob2test::OutMessage m = ob2test::MakeUserTeamInfo(*u, IsFeatureOn(36), IsFeatureOn(46), true);
    // Cutting 30 bytes off the end makes the reader run out of data and throw. The popup must
    // catch that, report the packet as taken and leave its lists empty.
    m.payload.resize(m.payload.size() - 30);
    CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
    const int id = in.ReadU16();
    EXPECT_EQ(popup->OnPacket(id, in), 1);
    EXPECT_EQ(Squad()->ItemCount(), 0);
    auto* history = popup->GetChild<CCooppaneRecordhistory>(CCooppaneRecord::kHistory);
    EXPECT_TRUE(history->List()->Headers().empty());
}

TEST_F(CoopRecord, TheSquadsOrderSortPassesAndPages)
{
    Open(1);
    // Position codes from the sample squad; the totals differ by player.
    ob2test::UserTeamInfo u = *ob2test::CoopRecordUser(kCoopFirstPartner);
    // The stats run 50, 51, 52 and start over, so the squad has exactly three totals with several
    // players on each; the sort test needs such ties.
    for (std::size_t i = 0; i < u.players.size(); ++i)
        u.players[i].stat = static_cast<std::int16_t>(50 + (i % 3));
    Reply(kCoopFirstPartner, &u);
    std::vector<std::int16_t> codes;
    for (int i = 0; i < Squad()->ItemCount(); ++i)
        codes.push_back(Squad()->Items()[i]->PositionCodes[0]);
    // Reading backwards turns the check for rising order into one for falling order; equal codes
    // are allowed.
    EXPECT_TRUE(std::is_sorted(codes.rbegin(), codes.rend())) << "the highest position code first";
    EXPECT_EQ(codes.front(), 32) << "the substitute, the highest code listed";
    EXPECT_EQ(codes.back(), 0);
    // Twelve players: page 1 of 2.
    auto* players = popup->GetChild<CCooppaneRecordplayer>(CCooppaneRecord::kPlayers);
    // The pager belongs to the squad pane, so it is looked up there and not in the popup.
    CPane* pager = players->GetChildByIndex(CCooppaneRecordplayer::kPager);
    EXPECT_EQ(ChildText(pager, 2), u"1/2") << "page 1 (in red) of 2";

    // Total twice: ascending; a descending pass reverses equal totals, the
    // ascending one after it keeps them.
    const std::vector<std::uint32_t> before = SquadIds();
    // The first click sorts descending and the second turns the same comparator to ascending.
    Squad()->SortByColumn(4);
    Squad()->SortByColumn(4);
    std::map<std::uint32_t, int> totalOf;
    std::set<int> totals;
    for (int i = 0; i < Squad()->ItemCount(); ++i) {
        const int t = GetRecordPlayerSortKey(*Squad()->Items()[i], 4).number;
        totalOf[Squad()->Items()[i]->PlayerId] = t;
        // The set drops repeated totals and walks them from low to high, which is the order the
        // expected list is built in.
        totals.insert(t);
    }
    ASSERT_EQ(totals.size(), 3u);
    std::vector<std::uint32_t> expect;
    for (int total : totals)
        for (auto it = before.rbegin(); it != before.rend(); ++it)
            if (totalOf[*it] == total)
                expect.push_back(*it);
    EXPECT_EQ(SquadIds(), expect);
    // A second click on a column changes its comparator instead of adding one, so there is still
    // just one.
    ASSERT_EQ(Squad()->Order().Comparators().size(), 1u);
    EXPECT_FALSE(Squad()->Order().Comparators()[0].descending);
    // Co-op count next: descending, the main order now.
    Squad()->SortByColumn(6);
    std::vector<std::uint32_t> counts;
    for (int i = 0; i < Squad()->ItemCount(); ++i)
        counts.push_back(Squad()->Items()[i]->coopCount);
    EXPECT_TRUE(std::is_sorted(counts.rbegin(), counts.rend()));
    ASSERT_EQ(Squad()->Order().Comparators().size(), 2u);
    // The column clicked last is at the end of the list, and its pass runs last, which makes it
    // the main order.
    EXPECT_EQ(Squad()->Order().Comparators()[1].column, 6);
    CPane* first = Squad()->GetChildByIndex(0);
    // The pane is checked as well as the data: the first row must already show the highest count
    // after the sort.
    EXPECT_EQ(ChildText(first, 19), platform::Utf8ToUtf16(std::to_string(counts.front())));
    // A new reply fills the list afresh, no row selected.
    Squad()->SelectItem(2, 0, 0);
    // A row has to be selected first, or the check after the second reply would prove nothing.
    ASSERT_NE(Squad()->GetSelectedRow(), nullptr);
    Reply(kCoopFirstPartner, &u);
    EXPECT_EQ(Squad()->GetSelectedRow(), nullptr);
}

// The keys depend only on the record, so no popup or reply is needed.
TEST(CoopRecordRules, SortKeysOfTheSixColumns)
{
    InstantPlayerRx p;
    p.PositionCodes[0] = 31;
    p.Status.condition = 7;
    // A negative value shows that the stamina key is the stored field as it is, not one cut to a
    // range.
    p.Status.fatigue = -3;
    p.coopCount = 12;
    for (std::int16_t& a : p.EffectiveStats.attr)
        a = 70;
    EXPECT_EQ(GetRecordPlayerSortKey(p, 1).number, 31);
    EXPECT_EQ(GetRecordPlayerSortKey(p, 3).number, 4) << "the condition within 4";
    // All 23 attributes enter the total, so 70 each gives 1610.
    EXPECT_EQ(GetRecordPlayerSortKey(p, 4).number, 70 * 23);
    EXPECT_EQ(GetRecordPlayerSortKey(p, 5).number, -3);
    EXPECT_EQ(GetRecordPlayerSortKey(p, 6).number, 12);
    // Kind 1 is a text key: the surname here, the empty text for the unknown columns below.
    EXPECT_EQ(GetRecordPlayerSortKey(p, 2).kind, 1);
    for (int column : {0, 7, 19})
        EXPECT_EQ(GetRecordPlayerSortKey(p, column).kind, 1) << column;
}
