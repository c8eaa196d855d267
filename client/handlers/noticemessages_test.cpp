// Server texts, match notices, the megaphone, memos, chat events and the
// manager introduction.
#include "client/handlers/noticemessages.h"

#include "client/core/app/nation.h"
#include "client/core/app/options.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "client/ui/common/handlertest_util.h"
#include "platform/paths/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Recorder : INoticeMessageUi
{
    std::vector<std::u16string> boxes, results, lines;
    std::vector<std::pair<std::u16string, std::uint32_t>> matchTexts;
    std::vector<std::pair<std::u16string, std::u16string>> matchChat;
    int mainBar = 0, closed = 0;
    std::uint32_t user = 41, account = 9001;

    void ShowMessage(const std::u16string& t) override { boxes.push_back(t); }
    void ShowMatchText(const std::u16string& t, std::uint32_t c) override { matchTexts.emplace_back(t, c); }
    void ShowMatchChatLine(const std::u16string& n, const std::u16string& t) override { matchChat.emplace_back(n, t); }
    void RefreshMainBar() override { ++mainBar; }
    void ShowBigSpeakerResult(const std::u16string& t) override { results.push_back(t); }
    void CloseTopBigSpeaker() override { ++closed; }
    void ShowBigSpeakerLine(const std::u16string& l) override { lines.push_back(l); }
    std::uint32_t OwnUserNumber() override { return user; }
    std::uint32_t OwnAccountId() override { return account; }
};

class net_handlers_notice_Messages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The options the dynamic options revert to are the edition's, kept
        // in a configuration folder of the test's own.
        SetNationCodeForTesting(0);
        SetNoticeMessageUi(&ui);
        config = CreateTemporaryFolder("ob2notices.");
        ASSERT_FALSE(config.empty());
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    void TearDown() override
    {
        // The options a handler created must not outlive the test: a later
        // test that sets its own saved options would read these live ones.
        delete CDynOptions::Instance();
        delete CSttOptions::Instance();
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(config);
        SetNoticeMessageUi(nullptr);
        CMyInfo* me = CMyInfo::GetInstance();
        me->m_eventFilter = 0;
        for (auto& s : me->m_eventSlots)
            s = {};
    }
    int Run(int (*handler)(CInPacket&), const CSendPacket& out)
    {
        CInPacket in(out);
        in.ReadU16();
        const int r = handler(in);
        EXPECT_EQ(in.GetRemaining(), 0u) << "bytes left unread";
        return r;
    }
    std::string config;
    Recorder ui;
};

std::u16string Digits(std::size_t n)
{
    std::u16string s;
    for (std::size_t i = 0; i < n; ++i)
        s += char16_t(u'A' + i % 26);
    return s;
}

CSendPacket ChatEvent(std::uint32_t account, std::uint32_t user, std::uint8_t slot, std::uint8_t scope)
{
    CSendPacket out(kChatEventMessage);
    for (std::uint32_t v : {1u, 2u, 0u, 0u})
        out.WriteU32(v);
    PutString(out, u"sender");
    PutString(out, u"hello");
    out.WriteU32(0);
    out.WriteU8(0);
    out.WriteU8(1);
    out.WriteU32(account);
    out.WriteU32(user);
    out.WriteU8(slot);
    out.WriteU8(scope);
    out.WriteU32(0);
    PutString(out, u"event");
    out.WriteU32(777);
    return out;
}

} // namespace

TEST_F(net_handlers_notice_Messages, WrappingOf45And120And130Characters)
{
    const std::u16string t45 = Digits(45);
    EXPECT_EQ(WrapMatchNotice(t45), t45.substr(0, 20) + u"\n" + t45.substr(20, 20) + u"\n" + t45.substr(40) + u"\n");
    const std::u16string t120 = Digits(120);
    std::u16string first100;
    for (int i = 0; i < 5; ++i)
        first100 += t120.substr(i * 20, 20) + u"\n";
    EXPECT_EQ(WrapMatchNotice(t120), first100);
    const std::u16string t130 = Digits(130);
    EXPECT_EQ(WrapMatchNotice(t130), first100 + t130.substr(120) + u"\n");
    EXPECT_EQ(WrapMatchNotice(Digits(40)), Digits(40).substr(0, 20) + u"\n" + Digits(40).substr(20) + u"\n");
    EXPECT_EQ(WrapMatchNotice(u""), u"");

    CSendPacket notice(kMatchNoticeMessage);
    PutString(notice, t45);
    EXPECT_EQ(Run(OnMatchNotice, notice), 1);
    ASSERT_EQ(ui.matchTexts.size(), 1u);
    EXPECT_EQ(ui.matchTexts[0].first, WrapMatchNotice(t45));
    EXPECT_EQ(ui.matchTexts[0].second, 0xFFFFFF00u);
}

TEST_F(net_handlers_notice_Messages, ChatEventSlots)
{
    CMyInfo* me = CMyInfo::GetInstance();
    Run(OnChatEvent, ChatEvent(1, 2, 9, 0));
    for (const auto& s : me->m_eventSlots)
        EXPECT_FALSE(s.active) << "slot 9 changes nothing";
    Run(OnChatEvent, ChatEvent(1, 2, 0, 0));
    for (const auto& s : me->m_eventSlots)
        EXPECT_FALSE(s.active) << "slot 0 changes nothing";
    Run(OnChatEvent, ChatEvent(1, 2, 8, 0));
    EXPECT_TRUE(me->m_eventSlots[7].active);
    EXPECT_EQ(me->m_eventSlots[7].value, 777u);

    // With the filter on only the user's own events of scope 2 count.
    me->m_eventFilter = 1;
    Run(OnChatEvent, ChatEvent(1, 2, 3, 2));
    EXPECT_FALSE(me->m_eventSlots[2].active);
    Run(OnChatEvent, ChatEvent(ui.account, ui.user, 3, 1));
    EXPECT_FALSE(me->m_eventSlots[2].active);
    Run(OnChatEvent, ChatEvent(ui.account, ui.user, 3, 2));
    EXPECT_TRUE(me->m_eventSlots[2].active);

    // A chat line without an event reads nothing more.
    CSendPacket plain(kChatEventMessage);
    for (std::uint32_t v : {1u, 2u, 0u, 0u})
        plain.WriteU32(v);
    PutString(plain, u"a");
    PutString(plain, u"b");
    plain.WriteU32(0);
    plain.WriteU8(0);
    plain.WriteU8(0);
    Run(OnChatEvent, plain);
}

TEST_F(net_handlers_notice_Messages, MegaphoneResultsAndTheEscapedBroadcast)
{
    CSendPacket full(kBigSpeakerMessage);
    full.WriteU8(0);
    Run(OnBigSpeaker, full);
    CSendPacket ok(kBigSpeakerMessage);
    ok.WriteU8(1);
    Run(OnBigSpeaker, ok);
    ASSERT_EQ(ui.results.size(), 2u);
    EXPECT_EQ(ui.results[0], u"현재 예약된 메시지가 많아 일시적으로 아이템을 사용하실 수 없습니다. 잠시 후 다시 시도해 "
                             u"주세요.");
    EXPECT_EQ(ui.results[1], u"메시지가 성공적으로 등록되었습니다. 최대 10분 이내에 입력하신 메시지가 방송됩니다.");
    EXPECT_EQ(ui.closed, 1);

    CSendPacket cast(kBigSpeakerMessage);
    cast.WriteU8(2);
    PutString(cast, u"<account aid='1'>fake</account>");
    PutString(cast, u"buy <img src='x'/> & win");
    Run(OnBigSpeaker, cast);
    ASSERT_EQ(ui.lines.size(), 1u);
    EXPECT_EQ(ui.lines[0], u"<font color = yellow>(&lt;account aid=&apos;1&apos;&gt;fake&lt;/account&gt;)</font> buy "
                           u"&lt;img src=&apos;x&apos;/&gt; &amp; win");

    CSendPacket other(kBigSpeakerMessage);
    other.WriteU8(3);
    Run(OnBigSpeaker, other);
    EXPECT_EQ(ui.results.size(), 2u);

    // In a match only a broadcast reaches the match's chat, as plain text.
    CSendPacket inMatch(kBigSpeakerMessage);
    inMatch.WriteU8(2);
    PutString(inMatch, u"kim");
    PutString(inMatch, u"안녕");
    Run(OnBigSpeakerInMatch, inMatch);
    ASSERT_EQ(ui.matchChat.size(), 1u);
    EXPECT_EQ(ui.matchChat[0].first, u"kim");
    EXPECT_EQ(ui.matchChat[0].second, u"안녕");
    Run(OnBigSpeakerInMatch, ok);
    EXPECT_EQ(ui.matchChat.size(), 1u);
}

TEST_F(net_handlers_notice_Messages, ServerMessages)
{
    CSendPacket empty(kServerMessageMessage);
    PutString(empty, u"");
    EXPECT_EQ(Run(OnServerMessage, empty), 1);
    EXPECT_TRUE(ui.boxes.empty());
    CSendPacket text(kServerMessageMessage);
    PutString(text, u"점검 안내");
    Run(OnServerMessage, text);
    EXPECT_EQ(ui.boxes, (std::vector<std::u16string> {u"점검 안내"}));
}

TEST_F(net_handlers_notice_Messages, ManagerIntroduction)
{
    CSendPacket set(kManagerIntroMessage);
    set.WriteU8(0);
    PutString(set, u"");
    Run(OnManagerIntro, set);
    EXPECT_EQ(ui.boxes.back(), u"감독 소개 문구가 성공적으로 설정되었습니다.");

    CMyInfo* me = CMyInfo::GetInstance();
    me->m_teamRecord.profile.SetText1166(ZXStringW(u"old"));
    CSendPacket other(kManagerIntroMessage);
    other.WriteU8(1);
    other.WriteU32(ui.user + 1);
    PutString(other, u"someone else");
    Run(OnManagerIntro, other);
    EXPECT_EQ(std::u16string(me->m_teamRecord.profile.GetText1166().c_str()), u"old");
    // The user's record among the own fellowship's members follows too.
    CFellowshipClient* fellowship = CFellowshipClient::GetInstance();
    Fellowship::Member own;
    own.memberId = 77;
    own.grade = 3;
    own.values[1] = ui.user;
    fellowship->SetMember(own);
    Fellowship::Team team;
    team.data.values[0] = 77;
    team.members.SetAt(static_cast<long>(ui.user), ZRef<Fellowship::Member>(new Fellowship::Member(own)));
    fellowship->SetMyTeam(team, ui.user);
    SUserInfoResult record;
    record.profile.SetU32(SUserBaseInfo::kUserIdAt, ui.user);
    ASSERT_TRUE(fellowship->StoreMemberInfo(record));
    CSendPacket mine(kManagerIntroMessage);
    mine.WriteU8(1);
    mine.WriteU32(ui.user);
    PutString(mine, std::u16string(40, u'x'));
    Run(OnManagerIntro, mine);
    EXPECT_EQ(std::u16string(me->m_teamRecord.profile.GetText1166().c_str()), std::u16string(34, u'x'));
    EXPECT_EQ(std::u16string(fellowship->FindMemberInfo(ui.user)->profile.GetText1166().c_str()),
              std::u16string(34, u'x'));
    fellowship->SetMember(Fellowship::Member());
}

TEST_F(net_handlers_notice_Messages, ShortMessagesRaise38)
{
    CSendPacket options(kDynamicOptionsMessage);
    options.WriteU32(1);
    CInPacket in2(options);
    in2.ReadU16();
    ExpectShortRead([&] { OnDynamicOptions(in2); });
}
