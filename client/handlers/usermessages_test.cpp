// Messages 24 and 164 as the test server writes them.
#include "client/handlers/usermessages.h"

#include "client/data/managers/friendstore.h"

#include "client/ui/common/handlertest_util.h"
#include "tools/testserver/lobby/lobbymessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct BlinkRecorder : IUserNoticeUi {
    std::vector<unsigned> blinks;
    void StartNoticeBlink(unsigned periodMs) override { blinks.push_back(periodMs); }
};

std::u16string Text(const ZXStringW& s) { return std::u16string(s.c_str(), s.GetLength()); }

class UserNotice : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUserNotices::Get().Clear();
        FriendStore().RemoveFriendRequest(-1);
        SetUserNoticeUi(&ui);
    }
    void TearDown() override
    {
        SetUserNoticeUi(nullptr);
        CUserNotices::Get().Clear();
        FriendStore().RemoveFriendRequest(-1);
    }
    void Receive(std::int32_t sender, const std::u16string& name)
    {
        ob2test::Bytes wire;
        CInPacket in = OpenServerMessage(ob2test::MakeUserNotice(0xDEADBEEF, sender, name), 24, wire);
        EXPECT_EQ(OnUserNotice(in), 0);
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
    BlinkRecorder ui;
};

} // namespace

TEST_F(UserNotice, OnlyAPositiveSenderIsKept)
{
    struct Case {
        const char* name;
        std::int32_t sender;
        bool kept;
    } cases[] = {
        {"zero", 0, false},
        {"negative", -1, false},
        {"lowest negative", INT32_MIN, false},
        {"one", 1, true},
        {"large", 0x7FFFFFFF, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUserNotices::Get().Clear();
        ui.blinks.clear();
        Receive(c.sender, u"감독김");
        const auto kept = CUserNotices::Get().Copy();
        ASSERT_EQ(kept.size(), c.kept ? 1u : 0u);
        if (!c.kept) {
            EXPECT_TRUE(ui.blinks.empty());
            continue;
        }
        EXPECT_EQ(Text(kept[0].name), u"감독김");
        EXPECT_NE(kept[0].received.wYear, 0);
        EXPECT_EQ(ui.blinks, std::vector<unsigned> {321u});
    }
}

TEST_F(UserNotice, NamesAreCutToFourteenCharacters)
{
    struct Case {
        const char* name;
        std::u16string sent, kept;
    } cases[] = {
        {"empty", u"", u""},
        {"thirteen", u"abcdefghijklm", u"abcdefghijklm"},
        {"fourteen", u"abcdefghijklmn", u"abcdefghijklmn"},
        {"fifteen", u"abcdefghijklmno", u"abcdefghijklmn"},
        {"long hangul", u"가나다라마바사아자차카타파하거너", u"가나다라마바사아자차카타파하"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUserNotices::Get().Clear();
        Receive(3, c.sent);
        const auto kept = CUserNotices::Get().Copy();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(Text(kept[0].name), c.kept);
    }
}

TEST_F(UserNotice, NoticesAccumulateInArrivalOrder)
{
    Receive(1, u"one");
    Receive(0, u"skipped");
    Receive(2, u"two");
    const auto kept = CUserNotices::Get().Copy();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(Text(kept[0].name), u"one");
    EXPECT_EQ(Text(kept[1].name), u"two");
    EXPECT_EQ(ui.blinks.size(), 2u);
}

TEST_F(UserNotice, ShortMessageThrowsAndKeepsNothing)
{
    ob2test::Writer w;
    w.U32(0).U32(1); // the name is missing
    ob2test::Bytes wire;
    CInPacket in = OpenServerMessage(ob2test::OutMessage::Make(24, w.bytes()), 24, wire);
    ExpectShortRead([&] { OnUserNotice(in); });
    EXPECT_TRUE(CUserNotices::Get().Copy().empty());
    EXPECT_TRUE(ui.blinks.empty());
}

TEST(TextList, EachMessageReplacesTheList)
{
    ob2test::Bytes wire;
    CInPacket first = OpenServerMessage(ob2test::MakeTextList({u"공지 하나", u"two", u""}), 164, wire);
    OnTextList(first);
    EXPECT_EQ(first.GetRemaining(), 0u);
    auto texts = CServerTextList::Get().Copy();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(Text(texts[0]), u"공지 하나");
    EXPECT_EQ(Text(texts[1]), u"two");
    EXPECT_EQ(Text(texts[2]), u"");

    CInPacket second = OpenServerMessage(ob2test::MakeTextList({u"only"}), 164, wire);
    OnTextList(second);
    texts = CServerTextList::Get().Copy();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Text(texts[0]), u"only");

    CInPacket none = OpenServerMessage(ob2test::MakeTextList({}), 164, wire);
    OnTextList(none);
    EXPECT_TRUE(CServerTextList::Get().Copy().empty());
}

TEST(TextList, AFalseCountThrowsAfterTheStringsThatCame)
{
    // A count far above what the message holds must end in the short-read
    // error, not in a long loop or a huge allocation.
    ob2test::Writer w;
    w.U32(0xFFFFFFFFu).Str(u"first");
    ob2test::Bytes wire;
    CInPacket in = OpenServerMessage(ob2test::OutMessage::Make(164, w.bytes()), 164, wire);
    ExpectShortRead([&] { OnTextList(in); });
    const auto texts = CServerTextList::Get().Copy();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Text(texts[0]), u"first");
}

TEST_F(UserNotice, APositiveSenderIsAPendingFriendRequestUnderItsId)
{
    Receive(0, u"nobody");
    Receive(-1, u"all bits");
    EXPECT_TRUE(FriendStore().Requests().empty()) << "id 0 and the decline-all value are no request";
    Receive(7, u"abcdefghijklmno");
    Receive(9, u"감독김");
    auto const& pending = FriendStore().Requests();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].request.key, 7u);
    EXPECT_EQ(std::u16string(pending[0].request.name), u"abcdefghijklmn") << "cut to the field's 14 characters";
    EXPECT_NE(pending[0].request.requestTime.wYear, 0);
    EXPECT_EQ(pending[1].request.key, 9u);
    EXPECT_EQ(std::u16string(pending[1].request.name), u"감독김");
}
