// The friend store: presence and the login-notice rule, sequences, the
// notice order and text, requests, the key hash and the two messages.
#include "client/data/managers/friendstore.h"
#include "client/data/managers/loginsections.h"

#include "client/net/packet.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FriendStoreRig
{
    CFriendStore store;
    std::uint32_t now = 1000000;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<std::u16string> notices;
    bool accept = true;
    int refreshes = 0;

    FriendStoreRig()
    {
        CFriendStore::SHooks h;
        h.send = [this](CSendPacket const& p) { sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength()); };
        h.now = [this] { return now; };
        h.showNotice = [this](std::u16string const& t) {
            notices.push_back(t);
            return accept;
        };
        h.refreshRequests = [this] { ++refreshes; };
        store.SetHooks(h);
    }
    SFriendInfo& Add(std::uint32_t p1, std::uint32_t p2, int state = kFriendStateLocated)
    {
        store.AddFriend(p2, p1, OBMyFriend {});
        SFriendInfo* f = store.Find(p1, p2);
        f->state = state;
        return *f;
    }
    void Update(std::uint32_t p1, std::uint32_t p2, char16_t const* location, std::uint32_t seq = 0,
                char16_t const* team = u"팀")
    {
        SFriendUpdate u;
        u.part1 = p1;
        u.part2 = p2;
        u.sequence = seq;
        u.location = ZXStringW(location);
        u.nickname = ZXStringW(u"친구");
        u.team.name = ZXStringW(team);
        store.UpdateFriend(u);
    }
};

std::string FriendHex(std::vector<std::uint8_t> const& b)
{
    static const char* d = "0123456789abcdef";
    std::string s;
    for (std::uint8_t c : b) {
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

} // namespace

TEST(friends_Presence, OfflineAndBackWithin60SecondsGivesNoNotice)
{
    struct Case {
        std::uint32_t away;
        bool notice;
    } cases[] = {{kFriendReturnQuietMs - 1, false}, {kFriendReturnQuietMs, false}, {kFriendReturnQuietMs + 1, true}};
    for (auto const& c : cases) {
        FriendStoreRig r;
        SFriendInfo& f = r.Add(7, 8);
        r.Update(7, 8, u"채널1");
        f.loginNotice = false; // the first sight of the friend
        r.Update(7, 8, u"");
        EXPECT_TRUE(f.wentOffline);
        EXPECT_EQ(f.lastOfflineTime, r.now);
        r.now += c.away;
        r.Update(7, 8, u"채널2");
        EXPECT_EQ(f.loginNotice, c.notice) << c.away;
    }
}

TEST(friends_Presence, OnlyTheLocatedStateKeepsALocation)
{
    FriendStoreRig r;
    SFriendInfo& f = r.Add(1, 2, kFriendStateOnline);
    r.Update(1, 2, u"채널1");
    EXPECT_TRUE(f.location.IsEmpty());
    EXPECT_FALSE(f.loginNotice);
    EXPECT_EQ(r.store.SetFriendState(1, 2, 0), &f);
    EXPECT_EQ(f.state, kFriendStateLocated);
    r.Update(1, 2, u"채널1");
    EXPECT_EQ(f.location, ZXStringW(u"채널1"));
    EXPECT_EQ(r.store.SetFriendState(1, 3, 1), nullptr);
}

TEST(friends_Sequence, ZeroAlwaysAppliesAndAStaleOneIsIgnored)
{
    struct Case {
        std::uint32_t stored, update;
        bool applied;
    } cases[] = {{0, 0, true}, {5, 0, true}, {0, 5, true}, {5, 6, true}, {5, 5, false}, {6, 5, false}};
    for (auto const& c : cases) {
        FriendStoreRig r;
        SFriendInfo& f = r.Add(1, 2);
        f.sequence = c.stored;
        r.Update(1, 2, u"곳", c.update);
        EXPECT_EQ(!f.location.IsEmpty(), c.applied) << c.stored << " " << c.update;
    }
}

TEST(friends_Update, AnAbsentKeyChangesNothing)
{
    FriendStoreRig r;
    r.Add(1, 2);
    r.Update(2, 1, u"곳");
    r.Update(1, 3, u"곳");
    EXPECT_EQ(r.store.Friends().GetCount(), 1u);
    EXPECT_TRUE(r.store.Find(1, 2)->location.IsEmpty());
}

TEST(friends_Notice, OnePerCallInMapOrderEscapedAndKeptWhenRefused)
{
    FriendStoreRig r;
    const std::uint32_t keys[] = {3, 40, 9};
    for (std::uint32_t k : keys) {
        SFriendInfo& f = r.Add(k, 1);
        f.loginNotice = true;
        f.team.name = ZXStringW(k == 40 ? u"<b>팀</b>" : u"팀");
    }
    std::vector<std::uint32_t> order;
    for (auto const& e : r.store.Friends()) order.push_back(e.key.first);
    r.accept = false;
    EXPECT_FALSE(r.store.ShowNextLoginNotice());
    EXPECT_EQ(r.notices.size(), 1u);
    r.accept = true;
    std::vector<std::u16string> shown;
    for (int i = 0; i < 3; ++i) {
        r.notices.clear();
        EXPECT_TRUE(r.store.ShowNextLoginNotice());
        ASSERT_EQ(r.notices.size(), 1u);
        shown.push_back(r.notices[0]);
    }
    r.notices.clear();
    EXPECT_FALSE(r.store.ShowNextLoginNotice());
    EXPECT_TRUE(r.notices.empty());
    for (size_t i = 0; i < 3; ++i) {
        const std::u16string name = order[i] == 40 ? u"&lt;b&gt;팀&lt;/b&gt;" : u"팀";
        EXPECT_EQ(shown[i], u"<font color='blue'>" + name + u"</font>님이 접속하셨습니다.\n") << i;
    }
}

TEST(friends_Notice, AWentOfflineFlagIsOnlyClearedAndStopsTheWalk)
{
    FriendStoreRig r;
    SFriendInfo& a = r.Add(1, 1);
    SFriendInfo& b = r.Add(2, 1);
    SFriendInfo& first = r.store.Friends().begin()->value.part1 == 1 ? a : b;
    SFriendInfo& second = &first == &a ? b : a;
    first.wentOffline = true;
    second.loginNotice = true;
    EXPECT_FALSE(r.store.ShowNextLoginNotice());
    EXPECT_FALSE(first.wentOffline);
    EXPECT_TRUE(r.notices.empty());
    EXPECT_TRUE(r.store.ShowNextLoginNotice());
    EXPECT_FALSE(second.loginNotice);
}

TEST(friends_Requests, RemoveTakesOnlyTheLastMatchAndMinusOneEmpties)
{
    FriendStoreRig r;
    const std::uint32_t keys[] = {5, 6, 5, 7};
    for (std::uint16_t i = 0; i < 4; ++i) {
        SFriendRequestEntry e;
        e.request.key = keys[i];
        e.value = i;
        r.store.AppendFriendRequest(e);
    }
    r.store.RemoveFriendRequest(5);
    ASSERT_EQ(r.store.Requests().size(), 3u);
    EXPECT_EQ(r.store.Requests()[0].value, 0);
    EXPECT_EQ(r.store.Requests()[1].value, 1);
    EXPECT_EQ(r.store.Requests()[2].value, 3);
    EXPECT_EQ(r.refreshes, 1);
    r.store.RemoveFriendRequest(99);
    EXPECT_EQ(r.store.Requests().size(), 3u);
    r.store.RemoveFriendRequest(-1);
    EXPECT_TRUE(r.store.Requests().empty());
    EXPECT_EQ(r.refreshes, 3);
}

TEST(friends_Key, HashAddsTheSignedPartsWrapping)
{
    struct Case {
        std::uint32_t a, b, hash;
    } cases[] = {
        {5, 9, (5u << 5) + (9u << 5)},
        {0x80000001u, 2, ((0x80000001u << 5) | 31u) + (2u << 5)},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu + 0xFFFFFFFFu},
    };
    for (auto const& c : cases) EXPECT_EQ(ZMapHash<FRIEND>::Hash(FRIEND {c.a, c.b}), c.hash) << c.a;
    FriendStoreRig r;
    r.Add(0x80000000u, 0xFFFFFFFEu);
    EXPECT_NE(r.store.Find(0x80000000u, 0xFFFFFFFEu), nullptr);
}

TEST(friends_Add, KeepsAPresentRecordAndReturnsPart2)
{
    FriendStoreRig r;
    EXPECT_EQ(r.store.AddFriend(22, 11, OBMyFriend {}), 22u);
    SFriendInfo* f = r.store.Find(11, 22);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->state, kFriendStateOnline);
    EXPECT_EQ(f->addedTime, r.now);
    f->nickname = ZXStringW(u"첫");
    r.store.AddFriend(22, 11, OBMyFriend {});
    EXPECT_EQ(r.store.Find(11, 22)->nickname, ZXStringW(u"첫"));
    EXPECT_EQ(r.store.FindFriendByNickname(ZXStringW(u"첫")), f);
    EXPECT_EQ(r.store.FindFriendByNickname(ZXStringW(u"첫 ")), nullptr);
    EXPECT_EQ(r.store.SetFriendText(FRIEND {11, 22}, ZXStringW(u"글")), 1);
    EXPECT_EQ(r.store.SetFriendText(FRIEND {22, 11}, ZXStringW(u"글")), 0);
}

TEST(friends_Messages, PythonStructDecodes20And49)
{
    FriendStoreRig r;
    r.store.SendFriendQueries(0x01020304u, 0xA0B0C0D0u);
    ASSERT_EQ(r.sent.size(), 2u);
    int status = -1;
    const std::string out = CommandOutput(
        "python3 -c \"import struct,sys; a=bytes.fromhex(sys.argv[1]); b=bytes.fromhex(sys.argv[2]); "
        "print(struct.unpack('<HII',a), struct.unpack('<HIHBIB',b))\" " +
            FriendHex(r.sent[0]) + " " + FriendHex(r.sent[1]),
        &status);
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    EXPECT_EQ(out, "(20, 16909060, 2695938256) (49, 16909060, 11, 0, 2695938256, 2)\n");
}

// A friend-list body: friends 10/11 ("가") and 20/21 ("나"), request 333.
CSendPacket FriendListBody()
{
    CSendPacket body(0);
    body.WriteU8(2);
    for (std::uint32_t k : {10u, 20u}) {
        body.WriteU32(k);
        body.WriteU32(k + 1);
        // The friend body: two u32, a name, seven u32, profile and tally.
        body.WriteU32(0);
        body.WriteU32(0);
        body.WriteString(ZXStringW(k == 10 ? u"가" : u"나"));
        for (int i = 0; i < 7; ++i) body.WriteU32(static_cast<std::uint32_t>(i));
        std::vector<std::uint8_t> zeros(SUserBaseInfo::kWireBytes + SResultTally::kWireBytes);
        if (k == 20) {
            // The second friend's block carries a nickname of its own.
            zeros[SUserBaseInfo::kNicknameAt] = static_cast<std::uint8_t>(u'다' & 0xFF);
            zeros[SUserBaseInfo::kNicknameAt + 1] = static_cast<std::uint8_t>(u'다' >> 8);
        }
        body.WriteBytes(zeros.data(), static_cast<std::uint32_t>(zeros.size()));
    }
    body.WriteU8(1);
    body.WriteU32(333);
    body.WriteString(ZXStringW(u"요청"));
    std::uint8_t time[16] = {};
    body.WriteBytes(time, 16);
    return body;
}

TEST(friends_Load, RebuildsTheStoreAndAsksAboutEveryFriend)
{
    FriendStoreRig r;
    r.Add(77, 77);
    CSendPacket body = FriendListBody();
    CInPacket in(body);
    in.ReadU16();
    r.store.LoadFriends(in);
    EXPECT_EQ(r.store.Friends().GetCount(), 2u);
    EXPECT_EQ(r.store.Find(77, 77), nullptr);
    ASSERT_NE(r.store.Find(10, 11), nullptr);
    EXPECT_EQ(r.store.Find(10, 11)->nickname, ZXStringW(u"가"));
    // The login notice's name: the entry's block, else its own name.
    EXPECT_EQ(r.store.Find(10, 11)->team.name, ZXStringW(u"가"));
    EXPECT_EQ(r.store.Find(20, 21)->team.name, ZXStringW(u"다"));
    EXPECT_EQ(r.store.Find(20, 21)->profile[2], 2);
    EXPECT_EQ(r.sent.size(), 4u);
    ASSERT_EQ(r.store.Requests().size(), 1u);
    EXPECT_EQ(r.store.Requests()[0].request.key, 333u);

    // A short body throws and keeps what the store held.
    CSendPacket cut(0);
    cut.WriteU8(3);
    CInPacket bad(cut);
    bad.ReadU16();
    EXPECT_ANY_THROW(r.store.LoadFriends(bad));
    EXPECT_EQ(r.store.Friends().GetCount(), 2u);
}

TEST(friends_Load, TheLoginDataFillsTheFriendListAndTheStore)
{
    std::vector<std::vector<std::uint8_t>> sent;
    CFriendStore::SHooks h;
    h.send = [&](CSendPacket const& p) { sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength()); };
    FriendStore().SetHooks(h);
    CSendPacket body = FriendListBody();
    CInPacket in(body);
    in.ReadU16();
    CClientLoginSections().ReadFriendList(in);
    EXPECT_EQ(in.GetRemaining(), 0u) << "the section is read once";
    EXPECT_EQ(CFriendList::GetInstance()->m_friends.GetCount(), 2u);
    ASSERT_NE(FriendStore().Find(20, 21), nullptr);
    EXPECT_EQ(FriendStore().Find(20, 21)->nickname, ZXStringW(u"나"));
    // 20 and 49 for each friend.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0][0], 20);
    EXPECT_EQ(sent[1][0], 49);
    FriendStore().Friends().RemoveAll();
    FriendStore().SetHooks({});
    CFriendList::GetInstance()->m_friends.RemoveAll();
}
