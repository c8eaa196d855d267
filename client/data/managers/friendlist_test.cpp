// The friend-list section of the lobby entry, the friend lookup and the memo
// record; the friends and requests are written by the test server's own
// writers.
#include "client/data/managers/friendlist.h"

#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "tools/testserver/core/userrecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SKeyedFriend = ob2test::KeyedFriend;

ob2test::Bytes Section(std::vector<SKeyedFriend> const& friends, std::vector<ob2test::FriendRequest> const& requests)
{
    ob2test::Writer w;
    ob2test::PutFriendList(w, friends, requests);
    return w.bytes();
}

CInPacket Packet(ob2test::Bytes const& b)
{
    return CInPacket::FromPayload(b.data(), b.size());
}

ob2test::FriendRecord Body(std::u16string name, std::int32_t v0)
{
    ob2test::FriendRecord f;
    f.name = std::move(name);
    f.values[0] = v0;
    f.p2 = 40; // the profile's LP
    return f;
}

std::u16string U(ZXStringW const& s)
{
    return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength()));
}

} // namespace

TEST(FriendList, EmptySectionEmptiesBothMaps)
{
    CFriendList list;
    list.m_friends.GetOrAdd(FRIEND {1, 2});
    list.m_requests.GetOrAdd(3);
    CInPacket in = Packet(Section({}, {}));
    ReadFriendList(in, list);
    EXPECT_TRUE(list.m_friends.IsEmpty());
    EXPECT_TRUE(list.m_requests.IsEmpty());
    EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST(FriendList, FriendsAndRequests)
{
    ob2test::FriendRequest r1 {77, u"요청한사람의이름이열네자보다깁니다", {2012, 7, 2, 10, 11, 12, 13, 14}};
    ob2test::FriendRequest r2 {78, u"둘째", {}};
    ob2test::FriendRequest again {77, u"다시", {}};
    CFriendList list;
    CInPacket in = Packet(Section({{1, 2, Body(u"첫째", 5)}, {1, 3, Body(u"twenty characters!!!", 6)},
                                   {1, 2, Body(u"다시 온 첫째", 7)}},
                                  {r1, r2, again}));
    ReadFriendList(in, list);
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_EQ(list.m_friends.GetCount(), 2u) << "a repeated key keeps one entry";
    OBMyFriend* first = FindMyFriend(list.m_friends, 1, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(U(first->GetName()), u"다시 온 첫째") << "filled by the later record";
    EXPECT_EQ(first->values[0], 7);
    EXPECT_EQ(first->profile.lp, 40u);
    OBMyFriend* second = FindMyFriend(list.m_friends, 1, 3);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(U(second->GetName()), u"twenty charact") << "names keep 14 characters";
    // What the wire does not fill keeps a new entry's values.
    EXPECT_EQ(second->afterProfile, 10);
    EXPECT_EQ(second->lastValue, 1);
    struct Miss
    {
        const char* name;
        std::uint32_t first, second;
    } const misses[] = {{"first part only", 1, 4}, {"second part only", 9, 2}, {"parts swapped", 2, 1}};
    for (Miss const& m : misses)
        EXPECT_EQ(FindMyFriend(list.m_friends, m.first, m.second), nullptr) << m.name;
    EXPECT_EQ(list.m_friends.GetCount(), 2u) << "the lookup does not insert";

    ASSERT_EQ(list.m_requests.GetCount(), 2u);
    OBFriendRequest* req = list.m_requests.Lookup(77);
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(U(req->GetName()), u"다시") << "a later request of the key replaces the record";
    EXPECT_EQ(U(list.m_requests.Lookup(78)->GetName()), u"둘째");
}

TEST(FriendList, CountsTheMessageCannotHold)
{
    CFriendList list;
    ob2test::Writer w;
    w.U8(3).U32(1).U32(2);
    CInPacket in = Packet(w.bytes());
    try {
        ReadFriendList(in, list);
        ADD_FAILURE() << "no exception";
    } catch (ZException const& e) {
        EXPECT_EQ(e.GetCode(), 38u);
    }
    EXPECT_TRUE(list.m_friends.IsEmpty());
}

TEST(FriendList, KeysHashAsTheSumOfTheirParts)
{
    const FRIEND k {5, 9};
    EXPECT_EQ(ZMapHash<FRIEND>::Hash(k), ZMapHash<std::uint32_t>::Hash(5) + ZMapHash<std::uint32_t>::Hash(9));
    // Growth keeps every friend reachable.
    FriendMap map;
    for (std::uint32_t i = 0; i < 100; ++i)
        map.GetOrAdd(FRIEND {i, i * 7}).first = i;
    EXPECT_GT(map.GetBucketCount(), FriendMap::kInitialBuckets);
    for (std::uint32_t i = 0; i < 100; ++i) {
        OBMyFriend* f = FindMyFriend(map, i, i * 7);
        ASSERT_NE(f, nullptr) << i;
        EXPECT_EQ(f->first, i);
    }
}

TEST(Memo, DefaultsAndRead)
{
    SMemo fresh;
    EXPECT_EQ(fresh.state, 1);
    EXPECT_EQ(U(fresh.GetSentTimeText()), u"0/0/0 0:0");
    CSendPacket out;
    out.WriteU32(10);
    out.WriteU32(20);
    out.WriteString(ZXStringW(u"보낸이"));
    const std::uint16_t when[8] = {2012, 7, 2, 10, 9, 5, 0, 0};
    out.WriteBytes(when, sizeof when);
    out.WriteU32(3);
    out.WriteString(ZXStringW(u"안녕"));
    CInPacket in(out);
    SMemo m;
    m.Read(in);
    EXPECT_EQ(m.memoId, 10);
    EXPECT_EQ(m.secondId, 20);
    EXPECT_EQ(U(m.sender), u"보낸이");
    EXPECT_EQ(m.state, 3);
    EXPECT_EQ(U(m.text), u"안녕");
    EXPECT_EQ(m.checked, 0);
    EXPECT_EQ(U(m.GetSentTimeText()), u"2012/7/10 9:5");
}
