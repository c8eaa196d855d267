// The club messages on a club model of their own.
#include "client/handlers/clubmessages.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/instantteam.h"
#include "client/net/channelmigration.h"
#include "client/net/packet.h"
#include "client/ui/common/handlertest_util.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/panes/screensettings.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace Club;

namespace {

// Recorder returns this as the own user number, so a body that names 500 concerns the user
// himself; the other numbers in the tests, such as 600, 601 and 700, are other people.
constexpr std::uint32_t kMe = 500;
constexpr std::uint32_t kMyClub = 77;

// Takes the place of the screen and the connection and writes down each call instead of acting on
// it. The fixture installs the same object as the handlers' interface and as the model's host, so
// requests from both sides land in one sent list, in the order they were made.
struct Recorder : IClubMessageUi
{
    std::vector<std::u16string> boxes, modeless;
    std::vector<CSendPacket> sent;
    // Reading a flag nobody has set inserts it as false, so a feature is off until a test turns it
    // on.
    std::map<int, bool> features;
    int mainBar = 0, panes = 0, switches = 0, tourPanes = 0;
    // This is just the answer CloseFindMatchDialog gives; the call does not clear it, so it stays
    // true until a test changes it.
    bool findMatchOpen = false;
    std::vector<FreeData> stored;
    SYSTEMTIME serverTime {};
    FreeData clubState;

    void ShowMessage(const std::u16string& t) override { boxes.push_back(t); }
    void ShowModelessMessage(const std::u16string& t) override { modeless.push_back(t); }
    void Send(const CSendPacket& p) override { sent.push_back(p); }
    void RefreshMainBar() override { ++mainBar; }
    void RefreshClubScreen() override {}
    bool IsFeatureOn(int f) override { return features[f]; }
    std::uint32_t OwnUserNumber() override { return kMe; }
    // A fixed year keeps the results independent of the machine's clock. The other fields stay
    // zero, so this is not a full calendar date.
    SYSTEMTIME LocalTime() override
    {
        SYSTEMTIME t {};
        t.wYear = 2013;
        return t;
    }
    // The pointer leads into the recorder itself, so it is valid as long as the fixture lives, and
    // later changes to clubState show through it.
    const FreeData* FindFreeData(std::int32_t id) override { return id == clubState.id ? &clubState : nullptr; }
    SYSTEMTIME ServerTime() override { return serverTime; }
    void SetServerTime(const SYSTEMTIME& t) override { serverTime = t; }
    void SwitchToClub() override { ++switches; }
    void RefreshAllPanes() override { ++panes; }
    void RefreshTourPanes() override { ++tourPanes; }
    bool CloseFindMatchDialog() override { return findMatchOpen; }
    void StoreFreeData(const FreeData& d) override { stored.push_back(d); }

    // Reads each recorded packet back as an incoming one and takes its first 16 bits, the message
    // id. Comparing the whole vector checks the order and also that nothing extra was sent.
    std::vector<std::uint16_t> SentIds() const
    {
        std::vector<std::uint16_t> ids;
        for (const CSendPacket& p : sent) {
            CInPacket in(p);
            ids.push_back(in.ReadU16());
        }
        return ids;
    }
};

// Writes the eight 16-bit fields in SYSTEMTIME order: year, month, day of week, day, hour, minute,
// second, milliseconds. WriteTime(out, 2013, 9) is thus 9 May 2013, 10:00. The day of week is
// always 0 and does not follow the date.
void WriteTime(CSendPacket& out, WORD year, WORD day = 1)
{
    const WORD f[8] = {year, 5, 0, day, 10, 0, 0, 0};
    for (WORD v : f)
        out.WriteU16(v);
}

// The tests fill this by position, so the field order matters: {600, 9, 4, 2, 1, u"kim"} is user
// 600 in group 9 with grade 4, state 2 and online 1.
struct MemberFields
{
    std::uint32_t user = 0;
    std::uint32_t group = 0;
    std::uint32_t grade = 4;
    std::uint32_t state = 2;
    std::uint32_t online = 0;
    const char16_t* name = u"member";
};

// Writes one member record in the order the handlers read it. Nothing in the bytes marks a field,
// so a field added, dropped or resized here shifts whatever follows, and Run then reports bytes
// left over or the read fails.
void WriteMember(CSendPacket& out, const MemberFields& m)
{
    out.WriteU32(1);
    out.WriteU32(m.group);
    // The user number is the third value of the record, the same place as head[2], which a later
    // test sets by hand.
    out.WriteU32(m.user);
    out.WriteU32(4);
    PutString(out, m.name);
    out.WriteU32(m.grade);
    for (int i = 0; i < 3; ++i)
        out.WriteU32(0);
    out.WriteU32(0); // after the gap
    // These dates fall on day 1, so a day 9 found later in dates[2] must come from a notification
    // and not from the list.
    for (int i = 0; i < 3; ++i)
        WriteTime(out, 2012);
    FreeData().Write(out);
    out.WriteU32(m.state);
    out.WriteU32(m.online);
    out.WriteU32(0);
    PutString(out, u"");
    out.WriteU32(0);
    out.WriteU32(0);
}

// The start shared by the notification bodies: a time on day 9, then the sub-code that decides how
// the rest is read. The tests use that day 9 to recognise the server time.
void WriteNotifyHead(CSendPacket& out, std::uint32_t sub)
{
    WriteTime(out, 2013, 9);
    out.WriteU32(sub);
}

// Gives each test a fresh recorder and club model. A test builds a message with CSendPacket,
// passes it through Run to a handler, and then looks at the model for the state and at the
// recorder for texts, sent ids and refresh counts. Most tests call JoinMyClub first, because many
// handlers act on a club and members already held.
class club_Messages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Handlers take nothing but the packet, so the interface has to be installed before the
        // first one runs.
        SetClubMessageUi(&ui);
        model.SetHost(&ui);
    }
    // The recorder dies with the fixture while the installed pointer would outlive it, so it is
    // taken out here.
    void TearDown() override { SetClubMessageUi(nullptr); }
    template <class H>
    void Run(H handler, const CSendPacket& out)
    {
        CInPacket in(out);
        // Handlers expect the read position at the body, so the id is consumed first. Tests that
        // call a handler without Run repeat this step.
        in.ReadU16();
        handler(in);
        // Ties the test's body to the handler's reads: a handler that stops early fails here even
        // when the model looks right. A case where the handler is meant to return without reading
        // therefore cannot use Run.
        EXPECT_EQ(in.GetRemaining(), 0u) << "bytes left unread";
    }
    // My club with me (grade 2) and two other members.
    void JoinMyClub()
    {
        // The club is stored and made mine before the list arrives, so that the list is taken as
        // that of my own club.
        SClubInfo club;
        club.clubId = kMyClub;
        model.StoreClub(club);
        model.SetMyClubId(kMyClub);
        CSendPacket out(kClubMemberListMessage);
        out.WriteU32(kMyClub);
        // The value after the club id is the removed flag, 0 for a list to keep; the member count
        // follows it and must match the records written.
        out.WriteU32(0);
        out.WriteU32(3);
        WriteMember(out, {kMe, 9, 2, 2, 0, u"me"});
        WriteMember(out, {600, 9, 4, 2, 1, u"kim"});
        WriteMember(out, {700, 3, 4, 2, 1, u"lee"});
        Run(OnClubMemberList, out);
    }
    // Members are destroyed in reverse order, so the model goes before the recorder it holds as
    // host. Swapping these two lines would leave the model with a dead host during its
    // destruction.
    Recorder ui;
    CClubManager_Client model;
};

} // namespace

TEST_F(club_Messages, MemberListMarksMeOnlineAndTakesMyGrade)
{
    JoinMyClub();
    ASSERT_NE(model.FindMember(kMe), nullptr);
    EXPECT_EQ(model.FindMember(kMe)->online, 1u) << "whatever the message carried";
    EXPECT_EQ(model.MyGrade(), 2);
    EXPECT_EQ(model.MyState(), 2);
    // The test never sets memberCount on the stored club, so this 3 comes from the list.
    EXPECT_EQ(model.GetMyClub()->memberCount, 3u);

    // Another club's list with removed set drops that club.
    SClubInfo other;
    other.clubId = 88;
    model.StoreClub(other);
    CSendPacket drop(kClubMemberListMessage);
    drop.WriteU32(88);
    drop.WriteU32(1);
    drop.WriteU32(0);
    Run(OnClubMemberList, drop);
    EXPECT_EQ(model.FindClub(88), nullptr);
    // The list for club 88 carried a count of 0, yet my three members remain: another club's list
    // must not touch them.
    EXPECT_EQ(model.Members().GetCount(), 3u);
}

// The handler reads (k + 1) / 2 pairs of user and online state: 3 and 4 both give two pairs, 1
// gives one, and 0 or -2 give none. Run's check for leftover bytes confirms the count, including
// the cases without pairs.
TEST_F(club_Messages, MemberStatesReadHalfOfKRoundedUp)
{
    JoinMyClub();
    struct Case
    {
        std::int32_t k;
        int pairs;
    };
    for (const Case c : {Case {3, 2}, Case {4, 2}, Case {1, 1}, Case {0, 0}, Case {-2, 0}}) {
        CSendPacket out(kClubMemberStatesMessage);
        out.WriteU32(static_cast<std::uint32_t>(c.k));
        for (int i = 0; i < c.pairs; ++i) {
            out.WriteU32(i == 0 ? 600 : 700);
            // The value differs from case to case, 13, 14 and then 11, so a state left from the
            // case before cannot pass for a new one.
            out.WriteU32(static_cast<std::uint32_t>(10 + c.k));
        }
        Run(OnClubMemberStates, out);
        if (c.pairs > 0)
            EXPECT_EQ(model.FindMember(600)->online, static_cast<std::uint32_t>(10 + c.k)) << c.k;
        if (c.pairs > 1)
            EXPECT_EQ(model.FindMember(700)->online, static_cast<std::uint32_t>(10 + c.k)) << c.k;
    }
}

// Sub-code 9 carries a result, a user and a club. For a failed join of my own the result picks the
// text, and a result with no entry still opens one box, with an empty text.
TEST_F(club_Messages, JoinResultTextsOfSubCode9)
{
    struct Case
    {
        std::int32_t result;
        const char16_t* text;
    };
    const Case cases[] = {
        {-3, u"클럽 탈퇴 후 3일 이후에 가입 신청을 할 수 있습니다."},
        {-4, u"이미 클럽원이 100명입니다.\n더 이상 클럽원을 받을 수 없습니다."},
        {0, u"오류가 발생했습니다."},
        {-5, u"클럽 가입에 오류가 발생했습니다."},
        {-2, u"이미 소속된 클럽이 있습니다."},
        {-6, u"가입 신청 가능한 인원이 초과되었습니다."},
        // A result outside the table shows an empty box.
        {-12, u""},
        {7, u""},
    };
    for (const Case& c : cases) {
        // Cleared per case, so the size of 1 below counts this message alone.
        ui.boxes.clear();
        CSendPacket out(kClubNotifyMessage);
        WriteNotifyHead(out, 9);
        out.WriteU32(static_cast<std::uint32_t>(c.result));
        out.WriteU32(kMe);
        out.WriteU32(kMyClub);
        Run(OnClubNotify, out);
        ASSERT_EQ(ui.boxes.size(), 1u) << c.result;
        EXPECT_EQ(ui.boxes[0], c.text) << c.result;
    }
    EXPECT_EQ(ui.serverTime.wDay, 9) << "the body's time becomes the server time";
    // Another user's failure is not shown.
    ui.boxes.clear();
    CSendPacket other(kClubNotifyMessage);
    WriteNotifyHead(other, 9);
    // The result -4 has a text in the table above, so the empty box list shows that the user
    // number, not the result, kept it quiet.
    other.WriteU32(static_cast<std::uint32_t>(-4));
    other.WriteU32(600);
    other.WriteU32(kMyClub);
    Run(OnClubNotify, other);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(club_Messages, JoinRequestAnswerTakesTheRequestStateBeforeTheList)
{
    // A user without a club asks to join: the answer's list lacks his own
    // record. The request state is set while no member is held, so nothing
    // is asked for; then 259.
    CSendPacket out(kMyClubInfoMessage);
    // The body is written out in full because the handler reads it to the end: the club with a
    // list of one member, then the rest of the club's fields and the raw room bytes. Most are
    // zero, since the test looks at the club id, grade, state and requests.
    out.WriteString(u"", 0);
    out.WriteU32(kMyClub);
    out.WriteU32(1);
    WriteMember(out, {600, 9, 1, 2, 1, u"kim"});
    out.WriteU32(65);
    out.WriteU32(0);
    WriteTime(out, 2013, 9);
    for (int i = 0; i < 4; ++i)
        out.WriteU32(0);
    out.WriteU8(0);
    out.WriteString(u"", 0);
    out.WriteU32(0);
    for (int i = 0; i < SClubRoomInfo::kRawBytes; ++i)
        out.WriteU8(0);
    out.WriteU32(0);
    out.WriteU32(0);
    Run(OnMyClubInfo, out);
    EXPECT_EQ(model.MyClubId(), kMyClub);
    EXPECT_EQ(model.MyGrade(), 0);
    EXPECT_EQ(model.MyState(), 0);
    // The single id proves the order inside the handler. If kim were stored before my grade was
    // set, the member request would be in this list too, as the second half of the test shows.
    EXPECT_EQ(ui.SentIds(), (std::vector<std::uint16_t> {kClubEnteredRequest}));
    // With members held, a member the model lacks is asked for.
    ui.sent.clear();
    // Kim is held now but user 500 is not, so the same grade makes the model ask for the own
    // record.
    model.SetMyGrade(0, true);
    EXPECT_EQ(ui.SentIds(), (std::vector<std::uint16_t> {CClubManager_Client::kMemberRequest}));
}

TEST_F(club_Messages, JoinedByNotificationSetsMyClubAndAsksForIt)
{
    // With the chat feature and the chat flag both on, the expected requests below include the two
    // for the club chat.
    ui.features[CClubManager_Client::kChatFeature] = true;
    model.SetChatOn(1);
    CSendPacket out(kClubNotifyMessage);
    WriteNotifyHead(out, 9);
    out.WriteU32(1);
    out.WriteU32(kMe);
    out.WriteU32(kMyClub);
    Run(OnClubNotify, out);
    EXPECT_EQ(model.MyClubId(), kMyClub);
    EXPECT_EQ(model.MyGrade(), 4);
    EXPECT_EQ(model.MyState(), 2);
    // The order is part of the check: entering the club comes first, then the two chat requests,
    // and the request for the club's data last, which is why back() picks it out below.
    EXPECT_EQ(ui.SentIds(), (std::vector<std::uint16_t> {kClubEnteredRequest, kClubChatJoinRequest,
                                                         kClubChatListRequest, CClubManager_Client::kClubInfoRequest}));
    EXPECT_EQ(ui.boxes, (std::vector<std::u16string> {u"클럽에 가입되었습니다."}));
    CInPacket info(ui.sent.back());
    info.ReadU16();
    EXPECT_EQ(info.ReadU32(), 1u);
    EXPECT_EQ(info.ReadU32(), kMyClub);

    // In a match the same notice only asks for the member (once members
    // are held: with none, 240 is not sent).
    SClubMemberInfo me;
    // head[2] is the user number. One member in the model is enough for it to count as holding
    // members.
    me.head[2] = kMe;
    model.AddOrReplaceMember(me);
    ui.sent.clear();
    ui.boxes.clear();
    CSendPacket again(kClubNotifyMessage);
    WriteNotifyHead(again, 9);
    again.WriteU32(1);
    // User 601 is not in the model, so the join can only be completed by asking for his record.
    again.WriteU32(601);
    again.WriteU32(kMyClub);
    Run(OnClubNotifyInMatch, again);
    EXPECT_EQ(ui.SentIds(), (std::vector<std::uint16_t> {CClubManager_Client::kMemberRequest}));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(club_Messages, InviteResultTexts)
{
    EXPECT_EQ(ClubInviteResultText(-3, u"x"), u"클럽 탈퇴 후 3일 이후에 초대 할 수 있습니다.");
    EXPECT_EQ(ClubInviteResultText(-4, u"x"), u"이미 클럽원이 100명입니다.\n더 이상 클럽원을 받을 수 없습니다.");
    // A result with no text gives an empty string and leaves out the name.
    EXPECT_EQ(ClubInviteResultText(99, u"x"), u"");
    // The invited user's name is escaped before it goes into the markup.
    EXPECT_EQ(ClubInviteResultText(-8, u"<img src='x'>"),
              u"<font color = 'red'>&lt;img src=&apos;x&apos;&gt;</font> 님은\n존재하지 않는 감독입니다.");
    // Success, result 1, goes to the modeless message, while the box list stays empty.
    CSendPacket ok(kClubInviteResultMessage);
    ok.WriteU32(1);
    PutString(ok, u"park");
    Run(OnClubInviteResult, ok);
    EXPECT_EQ(ui.modeless, (std::vector<std::u16string> {u"<font color='lightblue'>park</font> 님이 클럽원으로 초대되어 "
                                                          u"가입했습니다."}));
    EXPECT_TRUE(ui.boxes.empty());
}

// The sender's name and text are placed inside markup, so both must be escaped. The sample name
// tries to close its account element and open another, and the text brings its own font tag; after
// escaping, both appear as plain characters in one single line.
TEST_F(club_Messages, ChatLinesAreEscapedAndKeptToAHundred)
{
    CSendPacket line(kClubChatMessage);
    for (std::uint32_t v : {11u, 12u, 0u, 0u})
        line.WriteU32(v);
    PutString(line, u"bob</account><account aid='1'>");
    PutString(line, u"<font color='red'>hi</font> & bye");
    line.WriteU32(0);
    line.WriteU8(0);

    // Feature 26 off: nothing is added (and nothing read).
    model.SetChatOn(1);
    {
        // Run cannot be used here: with the feature off the handler returns before it reads, and
        // the leftover check would fail.
        CInPacket in(line);
        in.ReadU16();
        OnClubChat(in);
    }
    EXPECT_TRUE(model.ChatLines().empty());

    ui.features[CClubManager_Client::kChatFeature] = true;
    // The feature and the service flag are separate conditions. This part has the feature on and
    // the flag off, the reverse of the one before, and again no line is added.
    model.SetChatOn(0);
    {
        CInPacket in(line);
        in.ReadU16();
        OnClubChat(in);
    }
    EXPECT_TRUE(model.ChatLines().empty()) << "the club chat is switched off";

    model.SetChatOn(1);
    Run(OnClubChat, line);
    ASSERT_EQ(model.ChatLines().size(), 1u);
    EXPECT_EQ(model.ChatLines().back(),
              u"<account aid='11' cid='12' name='bob&lt;/account&gt;&lt;account aid=&apos;1&apos;&gt;'><font "
              u"color='gray'>  bob&lt;/account&gt;&lt;account aid=&apos;1&apos;&gt; </font><pos x='95'/><font "
              u"color='orange'>&lt;font color=&apos;red&apos;&gt;hi&lt;/font&gt; &amp; bye</font></account>\n");
    // The background item turns the text white on an orange background; the line above, without
    // it, has orange text.
    EXPECT_EQ(FormatClubChatLine(1, 2, u"a", u"b", kClubChatBackgroundItem),
              u"<account aid='1' cid='2' name='a'><font color='gray'>  a </font><pos x='95'/><font color='white' "
              u"bkcolor='orange'>b</font></account>\n");

    // One line is already held, so 100 more make 101. The front must then be the first added line,
    // "a"; with two lines dropped it would be "b", and with none it would still be bob's.
    for (int i = 0; i < CClubManager_Client::kMaxChatLines; ++i)
        model.AddChatLine(std::u16string(1, char16_t(u'a' + i % 26)));
    EXPECT_EQ(model.ChatLines().size(), 100u);
    EXPECT_EQ(model.ChatLines().front(), u"a") << "the 101st line dropped the first";
}

TEST_F(club_Messages, JoinAnswerDissolutionAndExpulsion)
{
    CSendPacket answer(kClubJoinAnswerMessage);
    // The first value becomes my grade, here 3, and the state becomes 2.
    answer.WriteU32(3);
    answer.WriteU32(1);
    PutString(answer, u"");
    Run(OnClubJoinAnswer, answer);
    EXPECT_EQ(ui.boxes.back(), u"  클럽에 가입되었습니다.");
    EXPECT_EQ(model.MyGrade(), 3);
    EXPECT_EQ(model.MyState(), 2);
    EXPECT_EQ(ui.mainBar, 1);

    // Grade 0 is that of an applicant. The same empty message then says that the application is
    // cancelled and sets the grade to -1, whereas after JoinMyClub, with grade 2, it says that the
    // club is dissolved.
    model.Reset(false, false);
    model.SetMyGrade(0, false);
    Run(OnClubDissolved, CSendPacket(kClubDissolvedMessage));
    EXPECT_EQ(ui.boxes.back(), u"가입 신청한 클럽이 해체되어 가입 신청이 취소되었습니다.");
    EXPECT_EQ(model.MyGrade(), -1);

    JoinMyClub();
    Run(OnClubDissolved, CSendPacket(kClubDissolvedMessage));
    EXPECT_EQ(ui.boxes.back(), u"클럽이 해체되었습니다.");
    EXPECT_FALSE(model.HasClub());
    EXPECT_TRUE(model.Members().IsEmpty());

    JoinMyClub();
    Run(OnClubExpelled, CSendPacket(kClubExpelledMessage));
    EXPECT_EQ(ui.boxes.back(), u"클럽에서 추방 되었습니다.");
    EXPECT_FALSE(model.HasClub());
}

// The steps run on one model and build on each other: later ones need the club and the members the
// earlier ones left, and the sent list is not cleared until the last step. Moving a step changes
// what the following ones expect.
TEST_F(club_Messages, NotificationsChangeMembersAndRefreshTheMainBar)
{
    JoinMyClub();
    // 3: state 1 for kim clears the online state of members of kim's group.
    model.SetMemberDazuri(kMe, 5);
    CSendPacket online(kClubNotifyMessage);
    WriteNotifyHead(online, 3);
    online.WriteU32(600);
    online.WriteU32(1);
    Run(OnClubNotify, online);
    EXPECT_EQ(model.FindMember(600)->online, 1u);
    EXPECT_EQ(model.FindMember(600)->dates[2].wDay, 9) << "stamped with the server time";
    EXPECT_EQ(model.FindMember(kMe)->online, 0u) << "same group";
    EXPECT_EQ(model.FindMember(700)->online, 1u) << "another group";

    // 0 for me in a match sets my state 4; for another removes it.
    CSendPacket meOut(kClubNotifyMessage);
    WriteNotifyHead(meOut, 0);
    meOut.WriteU32(kMe);
    Run(OnClubNotifyInMatch, meOut);
    EXPECT_EQ(model.MyState(), kInMatchRemovedState);
    EXPECT_TRUE(ui.sent.empty());
    // Remembered so that the refresh by the next message is counted alone, whatever the earlier
    // ones added.
    const int bar = ui.mainBar;
    CSendPacket gone(kClubNotifyMessage);
    WriteNotifyHead(gone, 13);
    gone.WriteU32(700);
    Run(OnClubNotify, gone);
    EXPECT_EQ(model.FindMember(700), nullptr);
    EXPECT_EQ(ui.mainBar, bar + 1);

    // 11 making me the leader stores and sends free data 10014.
    CSendPacket grades(kClubNotifyMessage);
    WriteNotifyHead(grades, 11);
    grades.WriteU32(2);
    grades.WriteU32(600);
    grades.WriteU32(2);
    grades.WriteU32(kMe);
    grades.WriteU32(1);
    Run(OnClubNotify, grades);
    EXPECT_EQ(model.FindMember(600)->Grade(), 2u);
    EXPECT_EQ(model.MyGrade(), 1);
    ASSERT_EQ(ui.stored.size(), 1u);
    EXPECT_EQ(ui.stored[0].id, kClubLeaderFreeData);
    EXPECT_EQ(ui.stored[0].m_nArg1, static_cast<std::int32_t>(kMyClub));
    // Nothing had been sent before this step, so the one id also covers the messages above it.
    EXPECT_EQ(ui.SentIds(), (std::vector<std::uint16_t> {kFreeDataRequest}));
    EXPECT_EQ(ui.boxes.back(), u"클럽장에 임명 되었습니다.");
    EXPECT_EQ(model.GetMyClub()->leaderUserNo, kMe);

    // In a match 17 to 20 only mark the data changed and read nothing more.
    CSendPacket intro(kClubNotifyMessage);
    WriteNotifyHead(intro, 19);
    // The body ends after the sub-code. Run passes because the handler used in a match needs no
    // more for 19.
    Run(OnClubNotifyInMatch, intro);
    EXPECT_TRUE(model.m_clubDataChanged);

    // 16 with a match-finding dialog open closes it and sends 233.
    ui.sent.clear();
    ui.findMatchOpen = true;
    CSendPacket ended(kClubNotifyMessage);
    WriteNotifyHead(ended, 16);
    ended.WriteU32(0);
    Run(OnClubNotify, ended);
    EXPECT_EQ(ui.boxes.back(), u"클럽리그가 종료되었습니다.");
    EXPECT_EQ(ui.SentIds(), (std::vector<std::uint16_t> {kClubLeagueEndRequest}));
}

TEST_F(club_Messages, LeagueRecordsOfMyClubAndTheMatchEntry)
{
    JoinMyClub();
    // Builds both league messages. They differ by the leading time, which the record message has
    // and the update message lacks; from the club id on the layout is the same.
    const auto league = [](std::uint16_t id, std::uint32_t club, std::uint32_t stage, bool time) {
        CSendPacket out(id);
        if (time)
            WriteTime(out, 2013, 4);
        out.WriteU32(club);
        out.WriteU32(stage);
        for (int i = 0; i < 8; ++i)
            out.WriteU32(0);
        for (int i = 0; i < 3; ++i)
            WriteTime(out, 2013);
        out.WriteU32(0);
        out.WriteU32(1);
        // Index 3 of the 13 values holds the user number, and the entry is later looked up by it.
        for (std::uint32_t i = 0; i < 13; ++i)
            out.WriteU32(i == 3 ? kMe : 0);
        WriteTime(out, 2013);
        PutString(out, u"me");
        out.WriteU32(0);
        return out;
    };
    Run(OnClubLeagueRecord, league(kClubLeagueRecordMessage, 99, 2, true));
    // The foreign message is still read to its end, as Run requires, but not stored; -1 is the
    // stage of a league that holds nothing.
    EXPECT_EQ(model.League(0).Stage(), -1) << "another club's league";
    Run(OnClubLeagueRecord, league(kClubLeagueRecordMessage, kMyClub, 2, true));
    EXPECT_EQ(model.League(0).Stage(), 2);
    Run(OnClubLeagueRecordUpdate, league(kClubLeagueRecordUpdateMessage, kMyClub, 3, false));
    EXPECT_EQ(model.League(1).Stage(), 3);

    // The result of another league leaves the standings alone.
    CSendPacket other(kClubLeagueMatchMessage);
    for (std::uint32_t v : {3u, 0u, 41u, 42u})
        other.WriteU32(v);
    Run(OnClubLeagueMatch, other);
    // This pointer is used across the next two messages, so the test relies on the handlers
    // changing the entry in place. Replacing the entry in the map would leave it dangling.
    const SClubLeagueRecord* mine = model.League(0).entries.Lookup(static_cast<int>(kMe));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->values[2], 0u);
    EXPECT_EQ(mine->values[12], 0u);
    // Differs from the message before in the first value alone, now 2 like the stage of League(0).
    // This time 41 goes to values[2] and 42 to values[12].
    CSendPacket match(kClubLeagueMatchMessage);
    for (std::uint32_t v : {2u, 0u, 41u, 42u})
        match.WriteU32(v);
    Run(OnClubLeagueMatch, match);
    EXPECT_EQ(mine->values[2], 41u);
    EXPECT_EQ(mine->values[12], 42u);
    EXPECT_EQ(mine->date.wYear, 2013);

    // 307 sub-code 4 with a record updates the results and derives the rest.
    CSendPacket update(kClubNotifyMessage);
    WriteNotifyHead(update, 4);
    WriteMember(update, {600, 9, 1, 2, 1, u"kim"});
    update.WriteU32(1);
    for (std::uint32_t i = 0; i < 13; ++i) {
        // Indexes 4, 5 and 11 arrive as 0, so what is found there later was worked out by the
        // handler. Index 5 becomes 5 + 2 + 1 = 8 and index 11 becomes 14 - 17 = -3, kept in an
        // unsigned field and therefore cast back for the comparison.
        const std::uint32_t results[13] = {0, 0, 0, kMe, 0, 0, 5, 2, 1, 14, 17, 0, 0};
        update.WriteU32(results[i]);
    }
    WriteTime(update, 2013);
    PutString(update, u"me");
    update.WriteU32(0);
    Run(OnClubNotify, update);
    EXPECT_EQ(mine->values[4], 17u);
    EXPECT_EQ(mine->values[5], 8u);
    EXPECT_EQ(static_cast<std::int32_t>(mine->values[11]), -3);
    // Kim's record came with grade 1, and his name became the leader's name of the club.
    EXPECT_EQ(std::u16string(model.GetMyClub()->leaderName.c_str()), u"kim");
}

TEST_F(club_Messages, ServerConnectAndSettingsOfMyClub)
{
    CSendPacket connect(kClubServerConnectMessage);
    connect.WriteU32(0);
    Run(OnClubServerConnect, connect);
    EXPECT_EQ(ui.boxes.back(), u"클럽 서버에 연결 할 수 없습니다.");
    ui.features[kClubServerFeature] = true;
    CSendPacket yes(kClubServerConnectMessage);
    yes.WriteU32(1);
    Run(OnClubServerConnect, yes);
    // At this point no club has been joined, and the answer 1 with the feature on does not lead to
    // a switch.
    EXPECT_EQ(ui.switches, 0);

    JoinMyClub();
    CSendPacket mark(kClubMarkChangedMessage);
    PutString(mark, u"");
    // The first two values change places on the way in: 1, 2, 3 on the wire become mark[0] = 2,
    // mark[1] = 1 and mark[2] = 3.
    for (std::uint32_t v : {1u, 2u, 3u})
        mark.WriteU32(v);
    Run(OnClubMarkChanged, mark);
    EXPECT_EQ(model.GetMyClub()->mark[0], 2u);
    EXPECT_EQ(model.GetMyClub()->mark[1], 1u);
    EXPECT_EQ(model.GetMyClub()->mark[2], 3u);

    CSendPacket notice(kClubNoticeChangedMessage);
    PutString(notice, u"");
    PutString(notice, u"새 공지");
    Run(OnClubNoticeChanged, notice);
    EXPECT_EQ(std::u16string(model.GetMyClub()->notice.c_str()), u"새 공지");
    EXPECT_EQ(ui.boxes.back(), u"클럽 공지사항이 변경 되었습니다.");

    CSendPacket scores(kClubLeagueScoresMessage);
    scores.WriteU32(1);
    // Two pairs of key and score follow, 5 with 50 and 6 with 60. Looking up the second one shows
    // that the loop went past the first.
    scores.WriteU32(2);
    scores.WriteU32(5);
    scores.WriteU32(50);
    scores.WriteU32(6);
    scores.WriteU32(60);
    Run(OnClubLeagueScores, scores);
    EXPECT_EQ(model.Scores().GetValue(6), 60u);

    EXPECT_TRUE(model.IsChatOn()) << "the service flag starts at 1";
    CSendPacket chat(kClubChatStateMessage);
    chat.WriteU32(0);
    Run(OnClubChatState, chat);
    EXPECT_FALSE(model.IsChatOn());
    // The count covers the whole test, so of the messages above just the chat state refreshed the
    // panes.
    EXPECT_EQ(ui.panes, 1);
}

TEST_F(club_Messages, ShortMessagesRaise38)
{
    JoinMyClub();
    CSendPacket cut(kClubMemberListMessage);
    cut.WriteU32(kMyClub);
    cut.WriteU32(0);
    // Announces one member, but the body stops after the first value of the record, so the read
    // fails in the middle of it.
    cut.WriteU32(1);
    cut.WriteU32(1);
    CInPacket in(cut);
    in.ReadU16();
    ExpectShortRead([&] { OnClubMemberList(in); });
    // The new records have to be read in full before the held ones are replaced; clearing the map
    // first would lose the three members here.
    EXPECT_EQ(model.Members().GetCount(), 3u) << "the map is kept";
    // n = 3 needs two pairs; the first pair alone changes nobody.
    const std::uint32_t before = model.FindMember(600)->online;
    CSendPacket states(kClubMemberStatesMessage);
    states.WriteU32(3);
    states.WriteU32(600);
    // The value differs from the present state, so applying a pair as soon as it is read, before
    // the second one fails, would show up.
    states.WriteU32(before + 7);
    CInPacket in2(states);
    in2.ReadU16();
    ExpectShortRead([&] { OnClubMemberStates(in2); });
    EXPECT_EQ(model.FindMember(600)->online, before) << "a cut body changes nothing";
}

// Each row gives a sub-code, its fields, whether the data must be marked stale and which ids may
// be sent. No row may open a box, refresh the main bar or change my club, even where the same
// message does so outside a match.
TEST_F(club_Messages, InMatchNotificationsShowNothingAndSendNothing)
{
    struct Case
    {
        std::uint32_t sub;
        std::vector<std::uint32_t> fields;
        bool stale;
        std::vector<std::uint16_t> sent;
    };
    const Case cases[] = {
        {17, {}, true, {}},
        {18, {}, true, {}},
        {19, {}, true, {}},
        {20, {}, true, {}},
        {9, {1, 700, kMyClub}, false, {CClubManager_Client::kMemberRequest}},
        {9, {static_cast<std::uint32_t>(-2), kMe, kMyClub}, false, {}},
        {10, {1, 999}, false, {CClubManager_Client::kMemberRequest}},
    };
    for (const Case& c : cases) {
        ui.sent.clear();
        ui.boxes.clear();
        // Each row starts from a new club. Without this the stale mark set by 17 to 20 would still
        // be there for the rows that expect it to be false.
        model.Reset(false, false);
        JoinMyClub();
        // Drops whatever joining may have sent, so the list below belongs to the notification
        // alone.
        ui.sent.clear();
        const int bar = ui.mainBar;
        CSendPacket out(kClubNotifyMessage);
        WriteNotifyHead(out, c.sub);
        for (std::uint32_t v : c.fields)
            out.WriteU32(v);
        Run(OnClubNotifyInMatch, out);
        EXPECT_EQ(model.IsStale(), c.stale) << c.sub;
        EXPECT_TRUE(ui.boxes.empty()) << c.sub;
        EXPECT_EQ(ui.SentIds(), c.sent) << c.sub;
        EXPECT_EQ(ui.mainBar, bar) << c.sub;
        EXPECT_EQ(model.MyClubId(), kMyClub) << c.sub;
    }
    // A dissolved club during a match: state 5 with my grade kept, no 261.
    ui.sent.clear();
    CSendPacket dissolved(kClubNotifyMessage);
    WriteNotifyHead(dissolved, 2);
    Run(OnClubNotifyInMatch, dissolved);
    EXPECT_EQ(model.MyState(), 5);
    EXPECT_EQ(model.MyGrade(), 2);
    EXPECT_EQ(model.GetMyClub(), nullptr);
    EXPECT_TRUE(ui.SentIds().empty());
    // Outside a match the same message refreshes the bar and sends 261.
    JoinMyClub();
    ui.sent.clear();
    CSendPacket again(kClubNotifyMessage);
    WriteNotifyHead(again, 2);
    Run(OnClubNotify, again);
    EXPECT_EQ(model.MyState(), 5);
    EXPECT_EQ(ui.SentIds().back(), kClubDissolvedRequest);
}

TEST_F(club_Messages, ATourRoomJoinCarriesTheOwnTeamsIdAndSquadKindAndAMoveLeavesTheRoomToTheRelogin)
{
    SClubLeagueTourRoom room;
    room.server = 3;
    room.number = 812;
    room.open = 4;
    // Without a team record both values are 0.
    CGameContext* gc = CGameContext::GetInstance();
    gc->ownTeam = nullptr;
    {
        CInPacket bare(TourRoomJoinRequest(room, 0x0100007f, u""));
        // The two team values are the last 8 bytes of the request, so the read position jumps to 8
        // before the end and skips the fields in front.
        bare.SetReadPos(bare.GetReadPos() + bare.GetRemaining() - 8);
        EXPECT_EQ(bare.ReadU32(), 0u);
        EXPECT_EQ(bare.ReadU32(), 0u);
    }
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    // Three different numbers show which field goes where: the request ends with 6, the team id,
    // and then 5, the squad kind. The owner's 4 must not appear in their place.
    team->OwnerId = 4;
    team->SquadKind = 5;
    team->TeamId = 6;
    gc->ownTeam = team;
    CInPacket in(TourRoomJoinRequest(room, 0x0100007f, u""));
    // The context is shared by the whole process, so the team is taken out again. The request is
    // already built and keeps its values.
    gc->ownTeam = nullptr;
    EXPECT_EQ(in.ReadU16(), kTourRoomJoinMessage);
    EXPECT_EQ(in.ReadU32(), 0u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(in.ReadU8(), 0u);
    EXPECT_EQ(in.ReadU8(), 77u);
    EXPECT_EQ(in.ReadU32(), 0x0100007fu);
    EXPECT_EQ(in.ReadU16(), 812u);
    // No password was given in the call, so the request carries the automatic one from the screen
    // settings.
    EXPECT_EQ(ToU16String(in.ReadString()), ScreenSettings().autoRoomPassword);
    EXPECT_EQ(in.ReadU8(), 0u);
    EXPECT_EQ(in.ReadU32(), 8u);
    EXPECT_EQ(in.ReadU32(), 6u);
    EXPECT_EQ(in.ReadU32(), 5u);
    EXPECT_EQ(in.GetRemaining(), 0u);

    // On another channel the room waits for the re-login there, which
    // enters it by its number and status value.
    MoveRooms().invitation = {};
    // Recorder does not override this method, so the interface's own version runs. It sends the
    // room's number on as the invitation's room and its open value, 4, as the invitation's value.
    ui.MoveToTourRoom(room, u"typed");
    EXPECT_TRUE(MoveRooms().invitation.pending);
    EXPECT_EQ(MoveRooms().invitation.room, 812u);
    EXPECT_EQ(MoveRooms().invitation.value, 4u);
    MoveRooms().invitation = {};
}
