// The user menu's entries, its question boxes, the operator commands, the
// item-use input and the one-message senders, with the boxes, dialogs and
// the connection recorded.
#include "client/ui/common/usermenu.h"

#include "client/core/app/nation.h"
#include "client/data/managers/fellowshipclient.h"

#include "client/net/packet.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/text/autofont.h"
#include "client/ui/text/stylefont.h"
#include "client/ui/text/text_test_support.h"
#include "tools/testserver/core/userrecords.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

// Replaces the services that would show windows or send packets with recorders. A test queues its
// answers and typed texts, runs a menu function, then compares the boxes and the sent bytes.
class UserMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service table is shared by the whole process, so it is copied before the first
        // change. TearDown must put it back, because the lambdas below hold a pointer to this
        // fixture.
        saved = UserMenuServices();
        SetNationCodeForTesting(0);
        SUserMenuServices& s = UserMenuServices();
        // Stands in for a modal box: it records the text, fills the holder, lets whileShown act as
        // if the user did something meanwhile, and then returns the scripted answer.
        s.showBox = [this](const std::u16string& text, int kind, ZRef<COBMessageBox>* holder) {
            boxes.push_back(text);
            kinds.push_back(kind);
            if (holder)
                *holder = box; // shown: its holder is filled
            if (whileShown) {
                // The hook is moved out and cleared before it runs. It usually opens another box,
                // which comes back into this lambda and would otherwise start the hook again
                // without end.
                auto f = std::move(whileShown);
                whileShown = nullptr;
                f();
            }
            // The answer is taken after the nested call, so a box shown inside whileShown uses up
            // the first one. An empty queue means no.
            const bool yes = answers.empty() ? false : answers.front();
            if (!answers.empty()) answers.pop_front();
            // A box that was closed from outside counts as not confirmed, even when the script had
            // a yes waiting.
            return closed ? false : yes;
        };
        // True only when the box being closed is the one the fake put into the holder.
        s.closeBox = [this](COBMessageBox* b) { closed = b == box.get(); };
        // An empty queue plays the cancelled dialog. Otherwise each call takes one text from the
        // front.
        s.editText = [this](const std::u16string& prompt, std::u16string& text, int, int, std::uint32_t, int) {
            prompts.push_back(prompt);
            if (typed.empty()) return false;
            text = typed.front();
            typed.pop_front();
            return true;
        };
        s.editTwo = [this](const std::u16string& prompt, const std::u16string&, std::u16string& a, std::u16string& b) {
            prompts.push_back(prompt);
            // Needs both texts at once; with fewer the dialog counts as cancelled and the queue
            // stays as it was.
            if (typed.size() < 2) return false;
            a = typed[0], b = typed[1];
            typed.clear();
            return true;
        };
        s.nickname = [] { return std::u16string(u"나의감독"); };
        // Returns the banned word and not the whole text, so a test can tell which of the two a
        // refusal message quotes.
        s.findBannedWord = [](const std::u16string& t) {
            return t.find(u"욕설") != std::u16string::npos ? std::u16string(u"욕설") : std::u16string();
        };
        s.checkName = [](const std::u16string& n) {
            return n.size() < 2 ? std::u16string(u"너무 짧습니다.") : std::u16string();
        };
        s.addFriend = [this](const std::u16string& n) { added.push_back(n); };
        s.hasMainScreen = [this] { return mainScreen; };
        s.openBigSpeaker = [this] { ++bigSpeaker; };
        // The bytes are copied, since the packet belongs to the caller. They start with the two
        // bytes of the message id, just as Msg builds them.
        s.send = [this](CPane* pane, const CSendPacket& p) {
            sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength());
            panes.push_back(pane);
        };
        // Message 178 goes out once per process, so without this its test would depend on what ran
        // earlier.
        ResetMessageOnceForTesting();
    }
    void TearDown() override
    {
        UserMenuServices() = saved;
        SetNationCodeForTesting(-1);
    }

    SUserMenuServices saved;
    // Every shown box is this one object, which is enough because the tests only need a filled
    // holder and something to compare in closeBox.
    ZRef<COBMessageBox> box = new COBMessageBox();
    std::vector<std::u16string> boxes, prompts, added;
    std::vector<int> kinds;
    std::deque<bool> answers;
    std::deque<std::u16string> typed;
    // Runs once, during the next box shown, to play a second request that arrives while the first
    // question is open.
    std::function<void()> whileShown;
    bool closed = false, mainScreen = true;
    int bigSpeaker = 0;
    std::vector<ob2test::Bytes> sent;
    std::vector<CPane*> panes;
};

// Builds the expected bytes of a message: the id as 16 bits, then its fields. Msg(54) is therefore
// two bytes long, and the tests skip two bytes before handing a message to a server reader.
ob2test::Bytes Msg(std::uint16_t id, const std::function<void(ob2test::Writer&)>& fields = {})
{
    ob2test::Writer w;
    w.U16(id);
    if (fields) fields(w);
    return w.bytes();
}

} // namespace

// Needs no fixture, because the entries depend on the two arguments alone.
TEST(UserMenuEntries, ByTargetAndState)
{
    struct Case {
        const char* what;
        // Filled by position: after the name come fellowshipNumber, flag1 and flag2. So {6, 10, 0,
        // u"you", 0, 0, 1} sets flag2, which the match entry needs, and leaves region at 0.
        SUserMenuTarget target;
        // Also by position: the seventh value is matchFeatureOff. {5, 9, false, false, false, 0,
        // false} therefore means that the feature is on, and the match entry disappears although
        // flag2 is set.
        SUserMenuState state;
        std::vector<std::u16string> entries;
    } const cases[] = {
        {"the local user", {5, 9, 0, u"me"}, {5, 9}, {u"유저정보"}},
        {"the local user with a player", {5, 9, 77, u"me"}, {5, 9}, {u"유저정보", u"선수정보"}},
        {"another user", {6, 10, 0, u"you"}, {5, 9}, {u"유저정보", u"1:1 대화", u"친구등록"}},
        {"a friend, match allowed", {6, 10, 0, u"you", 0, 0, 1}, {5, 9, true}, {u"유저정보", u"1:1 대화", u"1:1 대결", u"친구삭제"}},
        {"match feature on", {6, 10, 0, u"you", 0, 0, 1}, {5, 9, false, false, false, 0, false}, {u"유저정보", u"1:1 대화", u"친구등록"}},
        {"fellowship info and invite, operator, memo",
         {6, 10, 3, u"you", 0, 1, 0},
         {5, 9, false, true, true, 1, true, true},
         {u"유저정보", u"1:1 대화", u"친구등록", u"원정대 초대", u"클럽초대", u"원정대 정보", u"운영자 : 접속강제종료",
          u"운영자 : 채팅금지", u"선수정보", u"메시지 보내기"}},
        {"no user key", {0, 10, 3, u"you"}, {5, 9}, {u"선수정보"}},
    };
    // Comparing whole vectors checks the order of the entries as well as their presence.
    for (const Case& c : cases) EXPECT_EQ(BuildUserMenuEntries(c.target, c.state), c.entries) << c.what;
}

TEST_F(UserMenu, ASecondAddFriendClosesTheFirstQuestion)
{
    // The nested request shows the notice, which takes the first yes. The outer question takes the
    // second, but it has been closed by then and so counts as refused.
    answers = {true, true};
    whileShown = [] { AskAddFriend(u"둘째"); };
    AskAddFriend(u"<첫째>");
    ASSERT_EQ(boxes.size(), 2u);
    // The name is put into markup, so its angle brackets must arrive escaped or they would be read
    // as a tag.
    EXPECT_EQ(boxes[0], u"<font color='blue'>&lt;첫째&gt;</font> 님을<font color='red'> 친구로 등록 </font>하시겠습니까?");
    EXPECT_EQ(kinds[0], 3);
    EXPECT_EQ(boxes[1], u"다른 등록창을 닫습니다.\n<font color='green'>다시 시도하세요.</font>");
    EXPECT_EQ(kinds[1], 1);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(added.empty()); // neither question went on

    // The flag has to be cleared or the fake would refuse this question too. That it goes through
    // also shows that the holder was emptied after the earlier pair.
    closed = false;
    answers = {true};
    AskAddFriend(u"셋째");
    EXPECT_EQ(added, std::vector<std::u16string> {u"셋째"});
}

TEST_F(UserMenu, DeleteFriendSendsTwentyOneOnYes)
{
    // The first question is declined and must send nothing; the second, with the same arguments,
    // is confirmed.
    answers = {false, true};
    AskDeleteFriend(nullptr, 6, 10, u"you");
    EXPECT_TRUE(sent.empty());
    AskDeleteFriend(nullptr, 6, 10, u"you");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Msg(21, [](auto& w) { w.U8(0).U32(6).U32(10).Str(u"you"); }));
    // The test server's own reader must accept the fields too, so the client and the server agree
    // on the layout and not just on these bytes.
    const auto read = ob2test::ReadFriendDelete(ob2test::Bytes(sent[0].begin() + 2, sent[0].end()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->number, 10u);
}

TEST_F(UserMenu, OperatorCommandsOnlyForPlainNames)
{
    // A blank in a name would shift the command's arguments: "kim 30" would become "/block kim 30
    // 30". The line break and the wide blank U+3000 are refused for the same reason, and an empty
    // name gives no command.
    struct Case {
        std::u16string name, kick, block;
    } const cases[] = {
        {u"kim", u"/kick kim", u"/block kim 30"},
        {u"김감독", u"/kick 김감독", u"/block 김감독 30"},
        {u"kim 30", u"", u""},
        {u"kim\n/kick all", u"", u""},
        {u"", u"", u""},
        {u"a\u3000b", u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeKickCommand(c.name), c.kick);
        EXPECT_EQ(MakeBlockCommand(c.name, 30), c.block);
    }
    SUserMenuTarget t {6, 10, 0, u"kim"};
    // The single typed text is meant for the minutes of the block command. If the kick asked for
    // input it would use this up, and the block would be cancelled.
    typed = {u"15"};
    RunUserMenuEntry(u"운영자 : 접속강제종료", nullptr, t, {});
    RunUserMenuEntry(u"운영자 : 채팅금지", nullptr, t, {});
    t.name = u"k m";
    RunUserMenuEntry(u"운영자 : 접속강제종료", nullptr, t, {});
    // Three entries ran but two messages went out: the name with a blank produced no command, and
    // without one nothing is sent.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Msg(39, [](auto& w) { w.U32(6).Str(u"").Str(u"/kick kim"); }));
    EXPECT_EQ(sent[1], Msg(39, [](auto& w) { w.U32(6).Str(u"").Str(u"/block kim 15"); }));
    const auto read = ob2test::ReadOperatorCommand(ob2test::Bytes(sent[1].begin() + 2, sent[1].end()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->command, u"/block kim 15");
}

TEST_F(UserMenu, UserInformationAsksTheServerOnlyForOthers)
{
    RunUserMenuEntry(u"유저정보", nullptr, {6, 10, 0, u"you"}, {5, 9});
    RunUserMenuEntry(u"유저정보", nullptr, {5, 9, 0, u"me"}, {5, 9});
    // Both messages come from the first call, 49 and then 15. The local user's own entry adds
    // nothing.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Msg(49, [](auto& w) { w.U32(6).U16(11).U8(1).U32(10).U8(1); }));
    EXPECT_EQ(sent[1], Msg(15, [](auto& w) { w.U8(1); }));
    const auto query = ob2test::ReadUserInfoQuery(ob2test::Bytes(sent[0].begin() + 2, sent[0].end()));
    ASSERT_TRUE(query);
    EXPECT_EQ(query->key, 6u);
    EXPECT_EQ(query->number, 10u);
}

TEST_F(UserMenu, FellowshipInvitationNamesTheOwnFellowship)
{
    Fellowship::Member own;
    own.memberId = 68001;
    own.grade = 4;
    // The message names the inviter's fellowship, taken from this record; the target's own
    // fellowship number is 0 here.
    CFellowshipClient::GetInstance()->SetMember(own);
    RunUserMenuEntry(u"원정대 초대", nullptr, {6, 10, 0, u"you"}, {5, 9});
    // Cleared before the first assertion, so a failure cannot leave the membership behind for
    // later tests.
    CFellowshipClient::GetInstance()->SetMember(Fellowship::Member {});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Msg(156, [](auto& w) { w.U32(68001).U8(7).U32(6).U32(10).Str(u"you"); }));
}

TEST_F(UserMenu, FellowshipInformationOpensTheTargetsFellowship)
{
    std::vector<std::uint32_t> opened;
    UserMenuServices().openFellowshipInfo = [&](std::uint32_t id) { opened.push_back(id); };
    // The id comes from the target (68102), and the entry opens a window without sending anything
    // itself.
    RunUserMenuEntry(u"원정대 정보", nullptr, {6, 10, 0, u"you", 68102, 1, 0}, {5, 9});
    EXPECT_EQ(opened, (std::vector<std::uint32_t> {68102}));
    EXPECT_TRUE(sent.empty());
}

// Runs each item code on a packet that already holds one byte, so that three results can be told
// apart: input appended, packet left as it was, and packet cleared.
TEST_F(UserMenu, ItemUseInput)
{
    struct Case {
        const char* what;
        std::uint32_t code;
        // What the user types, in order; an empty list cancels the first dialog.
        std::deque<std::u16string> typed;
        bool mainScreen;
        int result;
        // A cleared packet loses its id as well, so it compares equal to an empty list. For an
        // item that asks nothing, the three bytes written before remain.
        ob2test::Bytes appended; // after the packet's own byte; empty: cleared
        std::u16string box;
    } const cases[] = {
        {"new name", 610300, {u"새감독"}, true, 1, Msg(1, [](auto& w) { w.U8(9).Str(u"새감독"); }), u""},
        {"current name", 610300, {u"나의감독"}, true, 1, {},
         u"현재 사용 중인 감독 이름과 같습니다.\n새로운 감독 이름을 입력해 주세요."},
        {"name rule", 610300, {u"x"}, true, 1, {}, u"너무 짧습니다."},
        {"banned name", 610300, {u"욕설감독"}, true, 1, {}, u"[욕설감독]은/는 사용할 수 없는 단어입니다."},
        {"banned name with markup: escaped", 610300, {u"<b>욕설</b>"}, true, 1, {},
         u"[&lt;b&gt;욕설&lt;/b&gt;]은/는 사용할 수 없는 단어입니다."},
        {"cancelled", 610300, {}, true, 1, {}, u""},
        {"shout", 48000, {u"안녕"}, true, 1,
         Msg(1, [](auto& w) { w.U8(9).Str(u"<font name='윤고딕 150' height='12' color='lightgray'>안녕</font>"); }), u""},
        {"shout with &: escaped", 48000, {u"R&B"}, true, 1,
         Msg(1, [](auto& w) { w.U8(9).Str(u"<font name='윤고딕 150' height='12' color='lightgray'>R&amp;B</font>"); }),
         u""},
        {"shout with <", 999997, {u"a<b"}, true, 1, {}, u"사용할 수 없는 문자가 포함되어 있습니다."},
        {"shout banned", 48000, {u"욕설"}, true, 1, {}, u"[욕설]은/는 사용할 수 없습니다."},
        {"shout without main screen", 48000, {u"안녕"}, false, 1, {}, u""},
        {"nothing asked", 999996, {}, true, 1, Msg(1, [](auto& w) { w.U8(9); }), u""},
        {"LP", 10010600, {u"받는이", u"1500"}, true, 1, Msg(1, [](auto& w) { w.U8(9).Str(u"받는이").U32(1500); }), u""},
        {"other item", 1234, {}, true, 0, Msg(1, [](auto& w) { w.U8(9); }), u""},
    };
    for (const Case& c : cases) {
        // Everything is reset for each case, because a case may leave typed texts unused: the
        // shout without a main screen has one that nobody reads.
        typed = c.typed, mainScreen = c.mainScreen, boxes.clear();
        CSendPacket p(1);
        p.WriteU8(9);
        EXPECT_EQ(AppendItemUseInput(p, c.code), c.result) << c.what;
        EXPECT_EQ(ob2test::Bytes(p.GetPayload(), p.GetPayload() + p.GetLength()), c.appended) << c.what;
        // Looks at the first box alone; an empty expectation means that no box may appear.
        EXPECT_EQ(boxes.empty() ? u"" : boxes[0], c.box) << c.what;
    }
    CSendPacket p(1);
    AppendItemUseInput(p, 10040100);
    // The counter is not reset in the loop above, so 1 also shows that none of the table's items
    // opened the speaker.
    EXPECT_EQ(bigSpeaker, 1);
}

TEST_F(UserMenu, AShoutShowsItsWholeLineInLightGray)
{
    typed = {u"R&B 좋아"}, mainScreen = true, boxes.clear();
    CSendPacket p(1);
    ASSERT_EQ(AppendItemUseInput(p, 48000), 1);
    // After the message's id.
    const ob2test::Bytes bytes(p.GetPayload() + 2, p.GetPayload() + p.GetLength());
    // A packet the server's reader cannot decode becomes an empty text here and fails the
    // comparison below.
    const std::u16string markup = ob2test::ReadRoomText(bytes).value_or(u"");
    // As a receiving screen lays the line out: the markup parses, keeps
    // every character and colours them 0xFFB8B8B8.
    TextTestRegion region("korea");
    ZRef<CStyleFont> font = new CStyleFont();
    // The base colour is black, so a light gray run can only come from the markup in the packet.
    font->SetFont(u"", 12, 0xFF000000u, 0);
    // The ampersand travels as &amp; and must come back as one character, or the receiver would
    // see the escape itself.
    EXPECT_EQ(font->SetText(markup), u"R&B 좋아");
    SRgnFont* run = font->FindRun(0);
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->font);
    EXPECT_EQ(run->font->Colour(), 0xFFB8B8B8u);
    EXPECT_EQ(run->font->Size(), 12);
}

TEST_F(UserMenu, OneMessageSenders)
{
    SendMessageOnce();
    SendMessageOnce();
    SendTradeClose();
    SendRoomClose();
    SendRoomText(nullptr, u"");
    // Follows a call with an empty text, which sends nothing; only this one appears in the
    // expected list.
    SendRoomText(nullptr, u"안녕");
    SendRefreshRequest(nullptr);
    SendRoomRequest(u"방", u"암호", 1, 3, 2, 4, 0x01020304, 5, 0x0607, 8, true); // b 3 with feature 8: nothing
    // The same arguments as the call before with the feature off, so the refusal depends on that
    // flag together with b being 3.
    SendRoomRequest(u"방", u"암호", 1, 3, 2, 4, 0x01020304, 5, 0x0607, 8, false);
    // Nine calls give six messages. The second SendMessageOnce, the empty room text and the first
    // room request are the three that send nothing.
    const std::vector<ob2test::Bytes> expected = {
        Msg(178),
        Msg(48, [](auto& w) { w.U8(0); }),
        Msg(51, [](auto& w) { w.U8(0); }),
        Msg(43, [](auto& w) { w.Str(u"안녕"); }),
        Msg(54),
        Msg(52, [](auto& w) { w.Str(u"방").Str(u"암호").U8(1).U8(3).U8(2).U8(4).U32(0x01020304).U8(5).U16(0x0607).U8(8); }),
    };
    EXPECT_EQ(sent, expected);
    // Drops the id of the message at that index, as the readers expect the fields alone.
    auto fields = [&](std::size_t i) { return ob2test::Bytes(sent[i].begin() + 2, sent[i].end()); };
    EXPECT_TRUE(ob2test::ReadNoFields(fields(0)));
    EXPECT_EQ(ob2test::ReadOneByte(fields(1)), 0);
    EXPECT_EQ(ob2test::ReadRoomText(fields(3)), u"안녕");
    const auto room = ob2test::ReadRoomCreate(fields(5));
    ASSERT_TRUE(room);
    EXPECT_EQ(room->password, u"암호");
    // The two bytes of the value differ, so a swapped byte order would show here.
    EXPECT_EQ(room->g, 0x0607);
    EXPECT_EQ(room->h, 8);
}

// The whisper is refused when three things meet: nation 1, a level below 2 and no friendship. Each
// other row changes one of them, or the nation and the level together, and the chat opens.
TEST_F(UserMenu, ChatWhisperRuleOfNationOne)
{
    struct Case {
        const char* what;
        int nation, level;
        bool isFriend, opens;
    } const cases[] = {
        {"nation 1, level 1, not a friend", 1, 1, false, false},
        {"nation 1, level 1, a friend", 1, 1, true, true},
        {"nation 1, level 2", 1, 2, false, true},
        {"nation 0, level 0", 0, 0, false, true},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> chats;
        int blockersClosed = 0;
        UserMenuServices().openChat = [&](std::uint32_t, std::uint32_t, const std::u16string& n) { chats.push_back(n); };
        UserMenuServices().closeChatBlockers = [&](CPane*, bool) { ++blockersClosed; };
        boxes.clear();
        SUserMenuState state {5, 9, c.isFriend};
        state.nation = c.nation;
        state.managerLevel = c.level;
        RunUserMenuEntry(u"1:1 대화", nullptr, {6, 10, 0, u"you"}, state);
        // The popups are closed in the refused case too, so this step does not depend on the
        // outcome of the rule.
        EXPECT_EQ(blockersClosed, 1) << c.what;
        EXPECT_EQ(chats.size(), c.opens ? 1u : 0u) << c.what;
        if (!c.opens) {
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes[0], u"2레벨 미만의 플레이어는 귓속말을 보낼 수 없습니다.") << c.what;
        }
    }
}

namespace {
struct ContractServices : IScreenServices {
    // The scripted outcome of the contract check: 0 and 4 stop the request, 1 asks the user first,
    // 2 and 3 go on without a question.
    int result = 2;
    int CheckExpiringContracts(CPane*) override { return result; }
};
} // namespace

TEST_F(UserMenu, MatchInvitationByContractsAndChannel)
{
    struct Case {
        const char* what;
        // A pending value of 0 means that another invitation was dealt with instead, which ends
        // the request even though contracts 2 would let it go on.
        int pending, contracts;
        std::deque<bool> answers;
        bool enters;
        int questions;
        bool opens;
    } const cases[] = {
        {"a pending invitation handled first", 0, 2, {}, true, 0, false},
        {"contracts 0 stop", 1, 0, {}, true, 0, false},
        {"contracts 4 stop", 1, 4, {}, true, 0, false},
        {"contracts 2 go on without a question", 1, 2, {}, true, 0, true},
        {"contracts 3 go on without a question", 1, 3, {}, true, 0, true},
        {"contracts 1 ask, yes", 1, 1, {true}, true, 1, true},
        {"contracts 1 ask, no", 1, 1, {false}, true, 1, false},
        {"the channel refuses the target", 1, 2, {}, false, 0, false},
    };
    ContractServices services;
    // Registers a local object, so it must be taken out again before the test returns.
    SetScreenServices(&services);
    for (const Case& c : cases) {
        std::vector<std::uint32_t> region;
        UserMenuServices().checkPendingInvites = [&] { return c.pending; };
        UserMenuServices().canEnterChannel = [&](std::uint32_t, std::uint32_t) { return c.enters; };
        UserMenuServices().openChallengeDialog = [&](CPane*, std::uint32_t, std::uint32_t, const std::u16string&,
                                                     std::uint32_t r) { region.push_back(r); };
        services.result = c.contracts;
        answers = c.answers;
        boxes.clear();
        SUserMenuTarget target {6, 10, 0, u"<you>"};
        // Set by name, since in the initialiser the fellowship number and both flags would stand
        // between the name and the region.
        target.region = 4;
        AskMatchInvite(nullptr, target.userKey, target.userNumber, target.name, target.region);
        // One comparison covers two things: whether the dialog was opened, and that it received
        // the region 4 of the target unchanged.
        EXPECT_EQ(region, c.opens ? std::vector<std::uint32_t> {4} : std::vector<std::uint32_t> {}) << c.what;
        // Counts the question itself and not all boxes, because the refused channel also shows
        // one, which is a notice.
        const auto asked = std::count(boxes.begin(), boxes.end(),
                                      u"<font color='blue'>&lt;you&gt;</font> 님을 <font color='red'>1:1대결에 "
                                      u"초대</font>하시겠습니까?");
        EXPECT_EQ(asked, c.questions) << c.what;
        if (!c.enters) {
            EXPECT_EQ(boxes, std::vector<std::u16string> {u"<font color='blue'>&lt;you&gt;</font> 유저는 이 채널에 입장할 수 "
                                                         u"없으므로\n초대가 불가능합니다."})
                << c.what;
        }
    }

    // A second invitation while the first question is open closes it.
    services.result = 1;
    // As with the friend question, the notice uses up the first yes and the closed outer question
    // turns the second into a refusal, so neither invitation opens the dialog.
    answers = {true, true};
    int opened = 0;
    UserMenuServices().checkPendingInvites = [] { return 1; };
    UserMenuServices().canEnterChannel = [](std::uint32_t, std::uint32_t) { return true; };
    UserMenuServices().openChallengeDialog = [&](CPane*, std::uint32_t, std::uint32_t, const std::u16string&,
                                                 std::uint32_t) { ++opened; };
    boxes.clear();
    whileShown = [] { AskMatchInvite(nullptr, 7, 11, u"둘째", 0); };
    AskMatchInvite(nullptr, 6, 10, u"첫째", 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], u"다른 등록창을 닫습니다.\n<font color='green'>다시 시도하세요.</font>");
    EXPECT_TRUE(closed);
    EXPECT_EQ(opened, 0);
    SetScreenServices(nullptr);
}

// Opening the wait and sending the message are checked apart, because a target from another club
// gets the first without the second.
TEST_F(UserMenu, ClubLeagueChallengeByContractsAndMembership)
{
    struct Case {
        const char* what;
        int contracts;
        std::deque<bool> answers;
        bool member;
        bool opens, sends;
    } const cases[] = {
        {"contracts 0 stop", 0, {}, true, false, false},
        {"contracts 4 stop", 4, {}, true, false, false},
        {"contracts 2 go on", 2, {}, true, true, true},
        {"contracts 1 ask, yes", 1, {true}, true, true, true},
        {"contracts 1 ask, no", 1, {false}, true, false, false},
        {"another club's user: the wait alone", 3, {}, false, true, false},
    };
    ContractServices services;
    SetScreenServices(&services);
    for (const Case& c : cases) {
        int opened = 0;
        UserMenuServices().openClubLeagueWait = [&](CPane*) { ++opened; };
        // Also compares the number, so the message is expected only when the target's own number,
        // 10, reaches the membership check.
        UserMenuServices().isClubMember = [&](std::uint32_t, std::uint32_t number) { return c.member && number == 10; };
        services.result = c.contracts;
        answers = c.answers;
        boxes.clear();
        sent.clear();
        RunUserMenuEntry(u"클럽리그 대결", nullptr, SUserMenuTarget {6, 10, 0, u"<you>"}, SUserMenuState {});
        EXPECT_EQ(opened, c.opens ? 1 : 0) << c.what;
        // Contracts 1 is the one result that asks; the stopping results and those that go on show
        // no box.
        EXPECT_EQ(boxes.size(), c.contracts == 1 ? 1u : 0u) << c.what;
        if (c.contracts == 1) {
            EXPECT_EQ(boxes[0], u"<font color='blue'>&lt;you&gt;</font> 님을  <font color='red'>클럽리그에 초대</font>하시겠습니까?");
        }
        // The packet carries the name as it is, with its brackets, while the question above shows
        // it escaped: escaping belongs to the markup and not to the message.
        const ob2test::Bytes expected = Msg(231, [](ob2test::Writer& w) { w.U32(6).U32(10).Str(u"<you>").U32(1); });
        EXPECT_EQ(sent, c.sends ? std::vector<ob2test::Bytes> {expected} : std::vector<ob2test::Bytes> {}) << c.what;
    }
    SetScreenServices(nullptr);
}
