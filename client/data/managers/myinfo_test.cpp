// The user state's operations: the friend request and its refusals, the
// name colour, the selected value, the service dates (checked against
// Python's datetime), the throttles and the day-time texts.
#include "client/data/managers/session.h"

#include "client/net/packet.h"
#include "platform/testing/capture.h"
#include "tools/testserver/core/userrecords.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Answers come from fields a test sets beforehand, and each prompt, message and popup is recorded,
// so both sides of the dialogue can be checked without any window.
class Seams : public IMyInfoSeams {
public:
    int friends = 0;
    std::vector<std::u16string> names;
    bool answer = true;
    std::u16string typed;
    std::vector<std::u16string> asked, shown;
    std::map<std::uint32_t, double> itemsLeft;

    int GetFriendCount() override { return friends; }
    bool HasFriendNamed(const ZXStringW& name) override
    {
        for (const auto& n : names)
            if (name == n.c_str()) return true;
        return false;
    }
    bool AskText(const ZXStringW& prompt, int maxChars, ZXStringW& out) override
    {
        // The length limit is recorded by its last digit only: a limit of 14 is seen as "/4"
        // behind the prompt.
        asked.push_back(std::u16string(prompt.c_str()) + u"/" + char16_t(u'0' + maxChars % 10));
        // The typed text is handed over even when the answer is a cancel, so a caller that ignores
        // the return value is caught.
        out = ZXStringW(typed.c_str());
        return answer;
    }
    void ShowMessage(const ZXStringW& text) override { shown.emplace_back(text.c_str()); }
    double GetItemSecondsLeft(std::uint32_t code) override
    {
        // An item the test didn't list has 0 seconds left, the same as one that has just run out.
        auto it = itemsLeft.find(code);
        return it == itemsLeft.end() ? 0 : it->second;
    }
    void ShowRosterPopup(const std::vector<SRosterChangeView>& changes) override { popups.push_back(changes); }
    std::vector<std::vector<SRosterChangeView>> popups;
};

class MyInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        info.m_seams = &seams;
        // Copies the payload out of each packet, so the tests can compare the bytes after the call
        // that sent them has returned.
        info.m_sink = [this](CPane*, const CSendPacket& p, int, int) {
            sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength());
        };
        Nickname(u"나의감독");
    }
    // A new record each time leaves no tail of a longer earlier name. The copy has no bound of its
    // own, so the name must fit the array.
    void Nickname(const std::u16string& n)
    {
        info.m_user = std::make_unique<SMyUserRecord>();
        std::copy(n.begin(), n.end(), info.m_user->nickname);
    }
    CMyInfo info;
    Seams seams;
    std::vector<ob2test::Bytes> sent;
};

ob2test::Bytes FriendRequest(const std::u16string& name)
{
    ob2test::Writer w;
    w.U16(22).U8(1).Str(name);
    return w.bytes();
}

// Python's answer to an expression over datetime.
std::string Python(const std::string& expression)
{
    const std::string cmd = "/usr/bin/python3 -c 'import datetime as d; print(" + expression + ")'";
    int status = -1;
    std::string out = CommandOutput(cmd, &status);
    // This text equals neither "True" nor "False", so a shell that can't start fails the
    // comparison with a readable reason.
    if (status == -1)
        return "the shell could not be started";
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Weekday and milliseconds stay 0, so only the six given fields take part in a comparison.
SYSTEMTIME Local(int y, int mo, int d, int h, int mi, int s)
{
    SYSTEMTIME t {};
    t.wYear = WORD(y), t.wMonth = WORD(mo), t.wDay = WORD(d), t.wHour = WORD(h), t.wMinute = WORD(mi),
    t.wSecond = WORD(s);
    return t;
}

} // namespace

TEST_F(MyInfo, AddFriendRefusesInOrderAndSendsOtherwise)
{
    // The first rows break several rules at once to fix the order of the checks: the empty name is
    // also listed and meets a full list, yet only its own message may appear. Thirty friends are
    // refused, twenty-nine are not.
    struct Case {
        const char* what;
        std::u16string name;
        int friends;
        std::vector<std::u16string> listed;
        std::u16string message; // empty: message 22 is sent
    } const cases[] = {
        {"empty", u"", 30, {u""}, u"잘못된 친구 이름 입니다."},
        {"listed", u"친구", 30, {u"친구"}, u"이미 있는 친구 이름 입니다."},
        {"thirty friends", u"새친구", 30, {}, u"더이상 친구를 추가할 수 없습니다."},
        {"own name", u"나의감독", 0, {}, u"자기 자신은 친구로 등록할 수 없습니다."},
        {"twenty-nine friends", u"새친구", 29, {u"친구"}, u""},
        {"markup in a name is sent as typed", u"<b>x", 0, {}, u""},
    };
    for (const Case& c : cases) {
        seams.friends = c.friends, seams.names = c.listed, seams.shown.clear(), sent.clear();
        const ZXStringW name(c.name.c_str());
        // A given name is used directly; the null pointer in the tests below makes AddFriend ask
        // for one.
        info.AddFriend(&name);
        if (c.message.empty()) {
            EXPECT_TRUE(seams.shown.empty()) << c.what;
            ASSERT_EQ(sent.size(), 1u) << c.what;
            EXPECT_EQ(sent[0], FriendRequest(c.name)) << c.what;
            // Drops the two bytes of the message number, since the test server's reader expects
            // only the body.
            const auto read = ob2test::ReadFriendAdd(ob2test::Bytes(sent[0].begin() + 2, sent[0].end()));
            ASSERT_TRUE(read) << c.what;
            EXPECT_EQ(read->name, c.name) << c.what;
        } else {
            EXPECT_EQ(seams.shown, std::vector<std::u16string> {c.message}) << c.what;
            EXPECT_TRUE(sent.empty()) << c.what;
        }
    }
}

TEST_F(MyInfo, AddFriendComparesTheFirstFourteenCharactersOfTheOwnName)
{
    // Sixteen characters, of which the typed name shares the first fourteen and differs in the
    // last two. It still counts as the own name.
    Nickname(u"abcdefghijklmnop");
    seams.typed = u"abcdefghijklmnXY";
    info.AddFriend(nullptr);
    EXPECT_EQ(seams.asked, std::vector<std::u16string> {u"친구로 등록할 아이디를 입력하세요./4"});
    EXPECT_EQ(seams.shown, std::vector<std::u16string> {u"자기 자신은 친구로 등록할 수 없습니다."});
    // Thirteen characters, a mere beginning of the own name, so the comparison fails at the
    // fourteenth and the request goes out.
    seams.typed = u"abcdefghijklm";
    info.AddFriend(nullptr);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], FriendRequest(u"abcdefghijklm"));
    seams.answer = false; // cancelled
    info.AddFriend(nullptr);
    // Still one message, and the list of shown texts hasn't grown either: a cancel ends the
    // request silently.
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(seams.shown.size(), 1u);
}

// The asked name loses the spaces around it before the checks: blanks
// alone are an empty name, the own name with spaces is the own name.
TEST_F(MyInfo, AnAskedNameIsTrimmedBeforeItIsCheckedAndSent)
{
    // Only the ends are trimmed, tab included; the space inside the name must reach the server.
    seams.typed = u"  새 친구\t ";
    info.AddFriend(nullptr);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], FriendRequest(u"새 친구"));
    seams.typed = u" \t ";
    info.AddFriend(nullptr);
    seams.typed = u" 나의감독 ";
    info.AddFriend(nullptr);
    EXPECT_EQ(seams.shown, (std::vector<std::u16string> {u"잘못된 친구 이름 입니다.", u"자기 자신은 친구로 등록할 수 없습니다."}));
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(MyInfo, NameColourIsTheItemThatRunsOutLast)
{
    // The largest remaining time decides, whatever the order of the codes. Times of 0 or below
    // don't count, and an unknown code loses even with a billion seconds left.
    struct Case {
        const char* what;
        std::map<std::uint32_t, double> items;
        const char16_t* text;
    } const cases[] = {
        {"none", {}, u"<font color='black'>나의감독</font>"},
        {"expired only", {{69000, 0}, {620100, -50}}, u"<font color='black'>나의감독</font>"},
        {"two: the later", {{67000, 100}, {620800, 3600}}, u"<font color='dung'>나의감독</font>"},
        {"two: the later first", {{620700, 7200}, {620600, 10}}, u"<font color='purple'>나의감독</font>"},
        {"unknown code ignored", {{12345, 1e9}, {69000, 5}}, u"<font color='red'>나의감독</font>"},
    };
    for (const Case& c : cases) {
        seams.itemsLeft = c.items;
        EXPECT_EQ(info.GetNameColorText(), c.text) << c.what;
    }
    // The name is placed inside font markup, so its own markup characters must come out escaped.
    Nickname(u"<a>&'");
    seams.itemsLeft.clear();
    EXPECT_EQ(info.GetNameColorText(), u"<font color='black'>&lt;a&gt;&amp;&apos;</font>");
}

// Four calls give two messages: the repeated 7 is no change, and -2 is passed with false and so
// isn't sent.
TEST_F(MyInfo, SelectedValueSendsOnChange)
{
    info.SetSelectedValue(7, true);
    info.SetSelectedValue(7, true);
    info.SetSelectedValue(-2, false);
    info.SetSelectedValue(9, true);
    ob2test::Writer a, b;
    a.U16(159).U32(7);
    b.U16(159).U32(9);
    EXPECT_EQ(sent, (std::vector<ob2test::Bytes> {a.bytes(), b.bytes()}));
    EXPECT_EQ(ob2test::ReadSelectedValue(ob2test::Bytes(sent[1].begin() + 2, sent[1].end())), 9u);
    EXPECT_EQ(info.GetSelectedValue(), 9);
}

TEST_F(MyInfo, ServiceDatesAgreeWithPython)
{
    // After the epoch, in the zone this process and Python share.
    struct Epoch {
        const char16_t* text;
        const char* python;
    } const epochs[] = {
        {u"19700101000000", "19700101000000"}, {u"19700101000001", "19700101000001"},
        {u"19691231235959", "19691231235959"}, {u"20240229120000", "20240229120000"},
        {u"19700102000000", "19700102000000"},
    };
    for (const Epoch& e : epochs) {
        info.SetServiceKind(ZXStringW(u"PHONE"));
        info.SetServiceDate(ZXStringW(e.text));
        const std::string expect = Python("d.datetime.strptime(\"" + std::string(e.python) +
                                          "\", \"%Y%m%d%H%M%S\").timestamp() > 0");
        EXPECT_EQ(info.HasServiceDate(ZXStringW(u"PHONE")) ? "True" : "False", expect) << e.python;
    }
    // Too short for a full date and time, so it must count as no date.
    info.SetServiceDate(ZXStringW(u"000000"));
    EXPECT_FALSE(info.HasServiceDate(ZXStringW(u"PHONE")));

    // The limit is 3 * 86400 = 259200 seconds and must be exceeded, not just reached. The first
    // row spans 29 February and hits it exactly, the second passes it by one second, the third
    // stays one second below.
    struct Due {
        const char* what;
        SYSTEMTIME date, now;
    } const dues[] = {
        {"exactly three days", Local(2024, 2, 27, 10, 0, 0), Local(2024, 3, 1, 10, 0, 0)},
        {"three days and a second", Local(2024, 2, 27, 10, 0, 0), Local(2024, 3, 1, 10, 0, 1)},
        {"over a year end", Local(2023, 12, 30, 23, 59, 59), Local(2024, 1, 2, 23, 59, 58)},
        {"a year later", Local(2023, 3, 1, 0, 0, 0), Local(2024, 3, 1, 0, 0, 0)},
    };
    for (const Due& d : dues) {
        char date[32], now[64];
        std::snprintf(date, sizeof date, "%04d%02d%02d%02d%02d%02d", d.date.wYear, d.date.wMonth, d.date.wDay,
                      d.date.wHour, d.date.wMinute, d.date.wSecond);
        std::snprintf(now, sizeof now, "d.datetime(%d,%d,%d,%d,%d,%d)", d.now.wYear, d.now.wMonth, d.now.wDay,
                      d.now.wHour, d.now.wMinute, d.now.wSecond);
        const std::string expect = Python("(" + std::string(now) + " - d.datetime.strptime(\"" + date +
                                          "\", \"%Y%m%d%H%M%S\")).total_seconds() > 259200");
        // The fourteen characters are plain ASCII digits, so widening them one by one gives the
        // same text in UTF-16.
        std::u16string text(date, date + 14);
        info.SetServiceDate(ZXStringW(text.c_str()));
        // Both dates get the same text, so PHONE and APPOINT share one expected answer.
        info.SetDesignatedPcDate(ZXStringW(text.c_str()));
        for (const char16_t* kind : {u"PHONE", u"APPOINT"})
            EXPECT_EQ(info.IsServiceDue(ZXStringW(kind), d.now) ? "True" : "False", expect) << d.what;
        // A kind other than the stored one, or unknown, is never due.
        EXPECT_FALSE(info.IsServiceDue(ZXStringW(u"MOTP"), d.now)) << d.what;
        EXPECT_FALSE(info.IsServiceDue(ZXStringW(u"OTHER"), d.now)) << d.what;
    }
    // With another kind stored, the PHONE question must be denied whatever date is still kept.
    info.SetServiceKind(ZXStringW(u"_"));
    EXPECT_FALSE(info.HasServiceDate(ZXStringW(u"PHONE")));
}

TEST_F(MyInfo, ThrottlesAndFlags)
{
    info.MarkRequestA(1000);
    EXPECT_FALSE(info.CanRequestAgainA(31000));
    EXPECT_TRUE(info.CanRequestAgainA(31001));
    // This start lies 4096 ms before the 32-bit timer wraps, so 30001 ms later the clock reads
    // 25905. Only an unsigned difference still yields 30001.
    info.MarkRequestB(0xFFFFF000u); // across the timer's wrap
    EXPECT_FALSE(info.CanRequestAgainB(0xFFFFF000u + 30000));
    EXPECT_TRUE(info.CanRequestAgainB(0xFFFFF000u + 30001));

    // The accepted positions run from 1 to 8, and both ends are tried. 0, 9 and -1 return 0 and
    // must write nothing.
    EXPECT_EQ(info.SetBit(8, 77), 1);
    EXPECT_EQ(info.SetBit(1, 6), 1);
    EXPECT_EQ(info.SetBit(9, 5), 0);
    EXPECT_EQ(info.SetBit(0, 5), 0);
    EXPECT_EQ(info.SetBit(-1, 5), 0);
    EXPECT_EQ(info.m_flagValues[8].flag, 1);
    EXPECT_EQ(info.m_flagValues[8].data, 77);
    EXPECT_EQ(info.m_flagValues[1].data, 6);
    EXPECT_EQ(info.m_flagValues[0].flag, 0);
}

TEST(DayTime, Texts)
{
    // The current hour, minute and second are all 9, which no row expects, so a value leaking from
    // today into the result would show.
    const SYSTEMTIME today = Local(2026, 12, 17, 9, 9, 9);
    struct Case {
        const char16_t* text;
        int month, day, hour, minute;
    } const cases[] = {
        {u"_", 0, 0, 0, 0},
        {u"D:15 08:30", 12, 15, 8, 30},
        {u"D:01 23:5", 12, 1, 23, 5},
        {u"D:", 12, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh result for each row, so nothing parsed earlier can pass for the answer. The
        // month comes from today, except for "_", which leaves the whole time at 0.
        SDayTime out;
        ParseDayTime(ZXStringW(c.text), out, today);
        EXPECT_EQ(out.time.wMonth, c.month) << (&c - cases);
        EXPECT_EQ(out.time.wDay, c.day);
        EXPECT_EQ(out.time.wHour, c.hour);
        EXPECT_EQ(out.time.wMinute, c.minute);
        EXPECT_EQ(out.time.wSecond, 0);
        EXPECT_EQ(out.text, c.text);
    }
}
