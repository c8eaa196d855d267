// The lobby chat's rules: typed lines, the blessing command, the bodies
// sent, received lines against a real XML parser, the shared history and
// the paste budget.
#include "client/screens/chat/lobbychat.h"

#include "client/net/packet.h"
#include "platform/base/utf.h"
#include "platform/testing/capture.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Gives a packet's body as lower-case hex, two digits per byte with the high half first, so byte
// 0x2a becomes "2a". The Python script gets the bodies in this form as arguments and turns them
// back with bytes.fromhex.
std::string Hex(CSendPacket const& p)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The payload begins with the message id.
    for (std::uint32_t i = 2; i < p.GetLength(); ++i) {
        out += digits[p.GetPayload()[i] >> 4];
        out += digits[p.GetPayload()[i] & 15];
    }
    return out;
}

// Each row gives an input line, whether the typist is an operator and the current target, then the
// expected outcome. The rows marked -1 must leave the target alone, while operator lines that go
// out as 42 switch it to 0 whatever it was before.
TEST(LobbyChat, TypedLinesBecomeTheirMessagesOrSystemLines)
{
    // shownPart is a fragment looked for in the system line, not the whole line; an empty one
    // skips the check.
    struct Case {
        const char16_t* input;
        bool op;
        int target;
        SChatTyped::EAction action;
        std::uint16_t message;
        std::u16string text;
        int switched;
        bool all;
        std::u16string shownPart;
    } const cases[] = {
        {u"/친구", false, 0, SChatTyped::kNothing, 0, u"", 2, false, u""},
        {u"/친구 hi ", false, 0, SChatTyped::kSend, 37, u"hi", 2, false, u""},
        {u"/clsrn hi", false, 0, SChatTyped::kSend, 37, u"hi", 2, false, u""},
        {u"/채널abc", false, 3, SChatTyped::kSend, 41, u"abc", 0, false, u""},
        {u"/rudao 얼마", false, 0, SChatTyped::kSend, 40, u"얼마", 1, false, u""},
        {u"/zmffjq\t모여", false, 0, SChatTyped::kSend, 38, u"모여", 3, false, u""},
        {u"/원정대 출발", false, 0, SChatTyped::kSend, 156, u"출발", 4, false, u""},
        {u"hello", false, 2, SChatTyped::kSend, 37, u"hello", -1, false, u""},
        {u"hello", false, 3, SChatTyped::kSend, 38, u"hello", -1, false, u""},
        {u"hello", false, 4, SChatTyped::kSend, 156, u"hello", -1, false, u""},
        {u"hello", false, 9, SChatTyped::kSend, 41, u"hello", -1, false, u""},
        {u" \t\r\n", false, 0, SChatTyped::kNothing, 0, u"", -1, false, u""},
        {u"/help", false, 0, SChatTyped::kShow, 0, u"", -1, false, u"모든 클럽원들에게 말합니다."},
        {u"/?", true, 0, SChatTyped::kShow, 0, u"", -1, false, u"/도움말<pos x='140'/>"},
        {u"/help me", false, 0, SChatTyped::kShow, 0, u"", -1, false, u"지원되지 않는 명령어입니다."},
        {u"/help me", true, 2, SChatTyped::kSend, 42, u"/help me", 0, false, u""},
        {u"a<b", false, 0, SChatTyped::kShow, 0, u"", -1, false, u"사용할 수 없는 문자가"},
        {u"/친구 a>b", false, 0, SChatTyped::kShow, 0, u"", -1, false, u"사용할 수 없는 문자가"},
        {u"나쁜말 하지마", false, 0, SChatTyped::kShow, 0, u"", -1, false, u"[나쁜말]은/는 사용할 수 없습니다."},
        {u"/all 공지", true, 2, SChatTyped::kSend, 42, u"공지", 0, true, u""},
        {u"/미ㅣ공지", true, 2, SChatTyped::kSend, 42, u"공지", 0, true, u""},
        {u"공지", true, 2, SChatTyped::kSend, 42, u"공지", 0, false, u""},
        {u"/친구 hi", true, 0, SChatTyped::kSend, 37, u"hi", 2, false, u""},
    };
    for (Case const& c : cases) {
        SChatTyper typer;
        typer.target = c.target;
        typer.isOperator = c.op;
        // Stands in for the game data's check. It returns the word itself, not a flag, because the
        // refusal quotes it: the row "나쁜말 하지마" must show "[나쁜말]".
        typer.findBannedWord = [](std::u16string const& line) {
            return line.find(u"나쁜말") != std::u16string::npos ? std::u16string(u"나쁜말") : std::u16string();
        };
        const SChatTyped t = InterpretChatLine(c.input, typer);
        const std::string name = platform::Utf16ToUtf8(c.input);
        EXPECT_EQ(t.action, c.action) << name;
        EXPECT_EQ(t.message, c.message) << name;
        EXPECT_EQ(t.text, c.text) << name;
        EXPECT_EQ(t.switchedTarget, c.switched) << name;
        EXPECT_EQ(t.operatorAll, c.all) << name;
        // The expected clearInput is derived, not tabled: the input is emptied when the line came
        // to something or switched the target. A bare "/친구" is kNothing with target 2 and clears;
        // a line of blanks is kNothing with -1 and stays.
        EXPECT_EQ(t.clearInput, c.action != SChatTyped::kNothing || c.switched >= 0) << name;
        if (!c.shownPart.empty()) {
            EXPECT_NE(t.shown.find(c.shownPart), std::u16string::npos) << name;
            // The grey sender column opens the line at index 0, or at index 1 when a line break
            // comes first.
            EXPECT_EQ(t.shown.find(u"<font color='lightgray'>"), t.shown[0] == u'\n' ? 1u : 0u) << name;
        }
    }
    // Outside Korea the help leaves the club command out.
    SChatTyper abroad;
    // Region 0 is the value that shows the club command, so 1 must drop "/클럽" from the help while
    // "/친구" stays.
    abroad.region = 1;
    const std::u16string help = InterpretChatLine(u"/도움말", abroad).shown;
    EXPECT_EQ(help.find(u"/클럽"), std::u16string::npos);
    EXPECT_NE(help.find(u"/친구"), std::u16string::npos);
}

// The command is "/buff", a kind digit, u for a user or c for a channel, then a target and a match
// count. Kind 2 is refused with a count of 0 or none, while kind 7 goes through without one. Runs
// of blanks between the parts count as one, but quotes keep those inside a target, so "a  b"
// arrives with both.
TEST(LobbyChat, TheBlessingCommand)
{
    struct Case {
        const char16_t* input;
        SChatTyped::EAction action;
        int kind, scope;
        std::u16string target;
        std::uint32_t count;
        std::u16string shownPart;
    } const cases[] = {
        {u"/buff2u kim 5", SChatTyped::kBlessing, 2, 1, u"kim", 5, u""},
        {u"/buff7c lobby1", SChatTyped::kBlessing, 7, 2, u"lobby1", 0, u""},
        {u"/buff3c \"a  b\" 2", SChatTyped::kBlessing, 3, 2, u"a  b", 2, u""},
        {u"/buff2u  kim  5", SChatTyped::kBlessing, 2, 1, u"kim", 5, u""},
        {u"/buff2u kim 0", SChatTyped::kShow, 0, 0, u"", 0, u"경기 수는 0보다 커야 합니다."},
        {u"/buff2u kim", SChatTyped::kShow, 0, 0, u"", 0, u"경기 수는 0보다 커야 합니다."},
        {u"/buff4u kim", SChatTyped::kShow, 0, 0, u"", 0, u"지원되지 않는 기능입니다."},
        {u"/buff8x kim", SChatTyped::kShow, 0, 0, u"", 0, u"지원되지 않는 기능입니다."},
        {u"/buff2x kim 5", SChatTyped::kShow, 0, 0, u"", 0, u"명령어가 잘못 입력되었습니다."},
        {u"/buff2u", SChatTyped::kShow, 0, 0, u"", 0, u"명령어가 잘못 입력되었습니다."},
        {u"/buff2", SChatTyped::kShow, 0, 0, u"", 0, u"명령어가 잘못 입력되었습니다."},
        {u"/buff0u kim 5", SChatTyped::kShow, 0, 0, u"", 0, u"명령어가 잘못 입력되었습니다."},
        {u"/buff9u kim 5", SChatTyped::kShow, 0, 0, u"", 0, u"명령어가 잘못 입력되었습니다."},
        {u"/buffu kim", SChatTyped::kShow, 0, 0, u"", 0, u"명령어가 잘못 입력되었습니다."},
    };
    // The command exists for operators only; the last check sends the same line through a default
    // typer and expects the unsupported-command text.
    SChatTyper op;
    op.isOperator = true;
    for (Case const& c : cases) {
        const SChatTyped t = InterpretChatLine(c.input, op);
        const std::string name = platform::Utf16ToUtf8(c.input);
        EXPECT_EQ(t.action, c.action) << name;
        EXPECT_TRUE(t.clearInput) << name;
        EXPECT_EQ(t.message, 0) << name << ": nothing else is sent";
        // The blessing fields mean something only for kBlessing. The other rows are told apart by
        // their system text, which separates a bad count, an unsupported kind and a malformed
        // command.
        if (c.action == SChatTyped::kBlessing) {
            EXPECT_EQ(t.blessingKind, c.kind) << name;
            EXPECT_EQ(t.scope, c.scope) << name;
            EXPECT_EQ(t.blessingTarget, c.target) << name;
            EXPECT_EQ(t.matchCount, c.count) << name;
        } else {
            EXPECT_NE(t.shown.find(c.shownPart), std::u16string::npos) << name;
        }
    }
    // An ordinary user's "/buff" is an unsupported command.
    EXPECT_NE(InterpretChatLine(u"/buff2u kim 5", SChatTyper()).shown.find(u"지원되지 않는 명령어입니다."),
              std::u16string::npos);
}

// The bodies of 41, 156 and 155 as Python's struct reads them.
TEST(LobbyChat, TheBodiesSentDecodeWithPythonStruct)
{
    SChatSender me;
    me.usn = 46001;
    me.csn = 46002;
    // The nickname holds the characters markup would escape, and the channel text holds a tag.
    // Both must arrive unchanged, as sent lines carry raw text.
    me.nickname = u"감독&\"'";
    me.fellowshipId = 46100;
    me.highlighted = true;
    CSendPacket channel(41), fellowship(156), blessing(155);
    WriteChatLine(channel, 41, me, BuildChatMsg(me, u"안녕 <b>", false));
    // The highlight is taken off after the first body is built, so item 620900 shows up in the
    // first output line and 0 in the second.
    me.highlighted = false;
    me.isOperator = true;
    // An operator's line with operatorAll set gets kind 4, the last number of the second output
    // line.
    WriteChatLine(fellowship, 156, me, BuildChatMsg(me, u"x", true));
    SChatTyper op;
    op.isOperator = true;
    WriteBlessing(blessing, me, InterpretChatLine(u"/buff2u kim 5", op));
    // The '<' formats read little-endian without padding, so offsets are plain sums: four u32 put
    // the nickname at 16, the fellowship's u32 and u8 put its record at 5, and the blessing's two
    // u32 and two u8 put its target at 10. A text is a u16 count of UTF-16 units and then twice
    // that many bytes. The asserts on the end position fail if a body has bytes left over.
    const std::string script =
        "import struct,sys\n"
        "def text(b,i):\n"
        " n=struct.unpack_from('<H',b,i)[0]; return b[i+2:i+2+2*n].decode('utf-16-le'), i+2+2*n\n"
        "def chat(b,i):\n"
        " u,c,r1,r2=struct.unpack_from('<IIII',b,i); n,i=text(b,i+16); t,i=text(b,i)\n"
        " item,kind=struct.unpack_from('<IB',b,i); return [u,c,r1,r2,n,t,item,kind], i+5\n"
        "a=bytes.fromhex(sys.argv[1]); f=bytes.fromhex(sys.argv[2]); g=bytes.fromhex(sys.argv[3])\n"
        "x,i=chat(a,0); assert i==len(a); print(x)\n"
        "fid,sub=struct.unpack_from('<IB',f,0); y,i=chat(f,5); assert i==len(f); print([fid,sub]+y)\n"
        "u,c,k,s=struct.unpack_from('<IIBB',g,0); n,i=text(g,10); m=struct.unpack_from('<I',g,i)[0]\n"
        "assert i+4==len(g); print([u,c,k,s,n,m])\n";
    const std::filesystem::path path = UniqueTempPath("ob2chat", ".py");
    // The temporary stream is destroyed at the end of this statement, so the script is flushed and
    // closed before Python opens it.
    std::ofstream(path) << script;
    // Starts as a failure, so a status that is never filled in cannot pass for success.
    int status = -1;
    const std::string out = CommandOutput("python3 " + path.string() + " " + Hex(channel) + " " + Hex(fellowship) +
                                              " " + Hex(blessing),
                                          &status);
    // Removed before the ASSERT, which leaves the test at once on failure and would leave the file
    // behind.
    std::filesystem::remove(path);
    ASSERT_EQ(status, 0) << out;
    // Python prints a string holding both kinds of quote in single quotes with the apostrophe
    // escaped, hence the doubled backslash in the expected name.
    EXPECT_EQ(out, "[46001, 46002, 0, 0, '감독&\"\\'', '안녕 <b>', 620900, 0]\n"
                   "[46100, 13, 46001, 46002, 0, 0, '감독&\"\\'', 'x', 0, 4]\n"
                   "[46001, 46002, 2, 1, 'kim', 5]\n");
}

// Builds a received record from user 46011/46012, neither of which is the viewer's id in the tests
// below. Kind 0 without an item is the ordinary line.
SChatMsg Line(std::u16string const& nickname, std::u16string const& text, std::uint8_t kind = 0,
              std::uint32_t item = 0)
{
    SChatMsg m;
    m.usn = 46011;
    m.csn = 46012;
    m.nickname = ZXStringW(nickname.c_str(), static_cast<int>(nickname.size()));
    m.text = ZXStringW(text.c_str(), static_cast<int>(text.size()));
    m.itemCode = item;
    m.kind = kind;
    return m;
}

// Hostile nicknames and texts give well-formed lines whose name and text
// read back as sent, by Python's XML parser.
TEST(LobbyChat, ReceivedLinesAreWellFormedForHostileTexts)
{
    // 65535 units is the most a u16 count can express. The one ampersand inside makes the long
    // text go through escaping too.
    std::u16string longText(65535, u'가');
    longText[100] = u'&';
    // The samples imitate the line's own account tag, close it early, carry entities that must be
    // escaped once more to read back as typed, and hold surrogate pairs. The name "운영자'" differs
    // from the operator's name by one apostrophe, so it must still come out as an ordinary line
    // with an account tag.
    const std::u16string hostile[][2] = {
        {u"kim", u"a & b"},
        {u"<account aid='1' cid='2' name='x'>", u"</account><img src='x'/>"},
        {u"'\"&amp;", u"&lt;&#65; \" '"},
        {u"운영자'", u"<font color='darkpurple'>fake</font>"},
        {u"\U0001F600pair", u"surrogate \U0001F600 pair"},
        {u"감독", longText},
    };
    const std::filesystem::path path = UniqueTempPath("ob2chatlines", ".txt");
    {
        // The inner block closes the stream before Python reads the file. Bytes 1 and 2 separate
        // fields and records, as none of the samples contains them.
        std::ofstream f(path, std::ios::binary);
        for (auto const& h : hostile)
            for (std::uint32_t item : {0u, kChatHighlightItem})
                f << platform::Utf16ToUtf8(FormatChatLine(Line(h[0], h[1], 0, item), 0xFF666666u, SChatViewer())) << '\x01'
                  << platform::Utf16ToUtf8(h[0]) << '\x01' << platform::Utf16ToUtf8(h[1]) << '\x02';
    }
    int status = -1;
    // A root element is wrapped around each line, since XML allows only one. The record must hold
    // exactly one account, no img, and the text "  name text" once the tags are gone. The code
    // uses chr(1) and chr(2) and single quotes only, so it passes through the shell's double
    // quotes unchanged. The [:-1] drops the empty piece after the last separator.
    const std::string out = CommandOutput(
        "python3 -c \"import sys,xml.etree.ElementTree as E\n"
        "for rec in open(sys.argv[1],encoding='utf-8').read().split(chr(2))[:-1]:\n"
        " line,name,text=rec.split(chr(1)); r=E.fromstring('<r>'+line+'</r>'); a=r.find('account')\n"
        " assert a is not None and a.get('name')==name, line[:80]\n"
        " assert r.find('.//img') is None and len(r.findall('account'))==1, line[:80]\n"
        " body=''.join(a.itertext()); assert body=='  '+name+' '+text, body[:80]\n"
        "print('ok')\" " + path.string(),
        &status);
    std::filesystem::remove(path);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "ok\n");
}

TEST(LobbyChat, LinesByKind)
{
    SChatViewer viewer;
    viewer.usn = 46021;
    viewer.csn = 46022;
    // Only the csn that Line() gives counts as a member, so changing it to 1 below makes the
    // sender a stranger.
    viewer.isFellowshipMember = [](std::uint32_t csn) { return csn == 46012; };
    // The grade name carries an ampersand to show that it is escaped like the nickname.
    viewer.fellowshipGrade = [](std::uint32_t) { return std::u16string(u"대장&"); };
    EXPECT_EQ(FormatChatLine(Line(u"kim", u"hi"), 0xFF666666u, viewer),
              u"<account aid='46011' cid='46012' name='kim'><font color='gray'>  kim </font><pos x='95'/>"
              u"<font color='gray'>hi</font></account>\n");
    // The highlight item wins over the colour passed in: the pink of 0xFFDE4DAA is given, yet the
    // text is white on a pink background.
    EXPECT_EQ(FormatChatLine(Line(u"kim", u"hi", 0, kChatHighlightItem), 0xFFDE4DAAu, viewer),
              u"<account aid='46011' cid='46012' name='kim'><font color='gray'>  kim </font><pos x='95'/>"
              u"<font color='white' bkcolor='pink'>hi</font></account>\n");
    // The exact nickname "운영자" turns even a kind 0 record into a golden notice with neither a name
    // column nor an account tag.
    EXPECT_EQ(FormatChatLine(Line(u"운영자", u"점검 & 안내"), 0xFF666666u, viewer),
              u"<font color='darkgolden'><pos x='95'/>점검 &amp; 안내</font>\n");
    EXPECT_EQ(FormatChatLine(Line(u"GM", u"a<b", CHAT_KIND_OPERATOR), 0xFF666666u, viewer),
              u"<font color='darkpurple'>  GM </font><font color='darkpurple'><pos x='95'/>"
              u"<font color='darkpurple'>a&lt;b</font></font>\n");
    EXPECT_EQ(FormatChatLine(Line(u"kim", u"hi", CHAT_KIND_FELLOWSHIP_GRADE), 0xFF038E00u, viewer),
              u"<font color='gray'>  [원정대메시지] </font><font color='green'><pos x='95'/>대장&amp; kim hi</font>\n");
    // A fellowship line whose sender the lookup does not know is dropped, which shows as an empty
    // string.
    SChatMsg stranger = Line(u"lee", u"hi", CHAT_KIND_FELLOWSHIP);
    stranger.csn = 1;
    EXPECT_EQ(FormatChatLine(stranger, 0xFF038E00u, viewer), u"");
    // A kind above 5 is an ordinary line.
    EXPECT_EQ(FormatChatLine(Line(u"kim", u"hi", 7), 0xFF666666u, viewer),
              FormatChatLine(Line(u"kim", u"hi"), 0xFF666666u, viewer));

    // Blessing reports: to the user, to the operator who gave it, and to
    // another operator (nothing).
    SBlessingReport report;
    report.present = 1;
    report.usn = 46021;
    report.csn = 46022;
    report.kind = 2;
    report.scope = 1;
    report.target = u"kim<";
    report.matchCount = 5;
    // The record's own text is "unused", so the checks can tell whether the report or the record
    // supplied the line.
    const SChatMsg gm = Line(u"GM", u"unused", CHAT_KIND_BLESSING);
    EXPECT_EQ(FormatChatLine(gm, 0xFF666666u, viewer, &report),
              u"<font color='darkpurple'>  GM </font><font color='darkpurple'><pos x='95'/>"
              u"운영자로부터 운영자의 은총 2이(가) 부여되었습니다.\n- 효과: 모든 선수의 재계약 기간이 5경기 증가합니다."
              u"</font>\n");
    // The report's ids equal the viewer's. As an ordinary user that viewer was told a blessing was
    // received; as an operator the same report reads as one given, and names the escaped target.
    viewer.isOperator = true;
    EXPECT_NE(FormatChatLine(gm, 0xFF666666u, viewer, &report).find(u"[kim&lt;]에게 운영자의 은총 2을(를)"),
              std::u16string::npos);
    report.scope = 2;
    EXPECT_NE(FormatChatLine(gm, 0xFF666666u, viewer, &report).find(u"[kim&lt;] 채널에"), std::u16string::npos);
    // With another usn the operator viewing is not the one who gave the blessing, so nothing is
    // shown.
    report.usn = 1;
    EXPECT_EQ(FormatChatLine(gm, 0xFF666666u, viewer, &report), u"");
    // Without the present mark the report is ignored and the record's own text appears.
    report.present = 0;
    EXPECT_NE(FormatChatLine(gm, 0xFF666666u, viewer, &report).find(u"unused"), std::u16string::npos);
    // Kind 7 has no number in its text, so the count 3 passed to it must not appear. Kinds 1, 0, 9
    // and 255 have no text at all.
    struct Effect {
        int kind;
        std::u16string text;
    } const effects[] = {{2, u"- 효과: 모든 선수의 재계약 기간이 3경기 증가합니다."},
                         {3, u"- 효과: 모든 유니폼 카드의 기간이 3경기 증가합니다."},
                         {7, u"- 효과: 모든 선수의 옐로우/레드 카드가 삭제됩니다."},
                         {1, u""}, {0, u""}, {9, u""}, {255, u""}};
    for (Effect const& e : effects)
        EXPECT_EQ(BlessingEffectText(e.kind, 3), e.text) << e.kind;
}

TEST(LobbyChat, ReadingAShortRecordThrowsAndAKindFiveReadsItsReport)
{
    CSendPacket p(187);
    // The record comes first and the report's fields follow directly, in the order of
    // SBlessingReport; the zero after the scope fills its unused field.
    Line(u"GM", u"x", CHAT_KIND_BLESSING).Write(p);
    p.WriteU8(1);
    p.WriteU32(46021);
    p.WriteU32(46022);
    p.WriteU8(7);
    p.WriteU8(2);
    p.WriteU32(0);
    PutString(p, u"lobby1");
    p.WriteU32(0);
    // Cutting one byte leaves three for the final u32, the match count, so the reader must throw
    // on the last field even though everything before it was complete.
    for (std::uint32_t cut : {0u, 1u}) {
        // The first two bytes are the message id, which is no part of the body, so both the start
        // and the length move by 2.
        CInPacket in = CInPacket::FromPayload(p.GetPayload() + 2, p.GetLength() - 2 - cut);
        SChatViewer viewer;
        if (cut) {
            EXPECT_ANY_THROW(ReadChatLine(in, 0xFF666666u, viewer));
            continue;
        }
        // A default viewer has ids 0 and is no operator, and still sees the report for user 46021.
        EXPECT_NE(ReadChatLine(in, 0xFF666666u, viewer).find(u"옐로우/레드"), std::u16string::npos);
    }
}

TEST(LobbyChat, TheHistoryKeepsTheLast100Lines)
{
    // A local history is used, so the process-wide one from Shared() stays untouched.
    CChatHistory h;
    for (int i = 1; i <= 101; ++i)
        h.Add(u"line " + platform::Utf8ToUtf16(std::to_string(i)));
    // Must be an ASSERT: front() and back() on an empty deque are undefined.
    ASSERT_EQ(h.Lines().size(), 100u);
    EXPECT_EQ(h.Lines().front(), u"line 2");
    EXPECT_EQ(h.Lines().back(), u"line 101");
}

TEST(LobbyChat, ThreePastesAMinuteSharedByTheLimitedTargets)
{
    // The budget outlives each test, so it is emptied here and again at the end; pastes left by
    // another test would use up the three.
    CChatPasteBudget::Shared().Clear();
    EXPECT_TRUE(CheckChatPasteLimit(CHAT_TARGET_CHANNEL, 1000));
    EXPECT_TRUE(CheckChatPasteLimit(CHAT_TARGET_AUCTION, 1001));
    EXPECT_TRUE(CheckChatPasteLimit(CHAT_TARGET_FELLOWSHIP, 1002));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(CheckChatPasteLimit(CHAT_TARGET_FRIEND, 1003)) << "friend lines are never counted";
    EXPECT_FALSE(CheckChatPasteLimit(CHAT_TARGET_CLUB, 1003));
    // 61000 - 1000 is exactly 60000, which is still inside the window.
    EXPECT_FALSE(CheckChatPasteLimit(CHAT_TARGET_CLUB, 61000)) << "60000 ms before still counts";
    // At 61001 the paste of 1000 is 60001 ms old and drops out, which frees one place. The refused
    // attempts did not count, or the window would still be full.
    EXPECT_TRUE(CheckChatPasteLimit(CHAT_TARGET_CLUB, 61001));
    // The window now holds 1001, 1002 and 61001, and 1001 is only 60000 ms old, so it is full
    // again.
    EXPECT_FALSE(CheckChatPasteLimit(CHAT_TARGET_CHANNEL, 61001));
    // The tick's wrap does not reset the window.
    CChatPasteBudget b;
    // The clock wraps between the second and third paste. Unsigned subtraction still gives the
    // true age: 10 - 0xFFFFFF00 is 266 ms, so at 20 all three are recent and the fourth is
    // refused.
    EXPECT_TRUE(b.Allow(0xFFFFFF00u));
    EXPECT_TRUE(b.Allow(0xFFFFFF01u));
    EXPECT_TRUE(b.Allow(10));
    EXPECT_FALSE(b.Allow(20));
    EXPECT_NE(ChatPasteLimitLine().find(u"1분에 3회까지만"), std::u16string::npos);
    CChatPasteBudget::Shared().Clear();
}

TEST(LobbyChat, TargetsAndCommands)
{
    EXPECT_EQ(ChatTargetFromCommand(u"/클럽"), CHAT_TARGET_CLUB);
    EXPECT_EQ(ChatTargetFromCommand(u"/원정대"), CHAT_TARGET_FELLOWSHIP);
    // A command that matches nothing falls back to the channel, not to an error value.
    EXPECT_EQ(ChatTargetFromCommand(u"/없음"), CHAT_TARGET_CHANNEL);
    const std::uint32_t colours[] = {0xFF666666u, 0xFF4D7CCEu, 0xFFDE4DAAu, 0xFFEE6100u, 0xFF038E00u};
    // Listed in the order of EChatTarget, as the loop uses the target as the index: channel 41,
    // auction 40, friend 37, club 38, fellowship 156.
    const std::uint16_t messages[] = {41, 40, 37, 38, 156};
    for (int t = 0; t < kChatTargets; ++t) {
        EXPECT_EQ(ChatTargetInfo(t).colour, colours[t]);
        EXPECT_EQ(ChatTargetInfo(t).message, messages[t]);
    }
    // 5 is the first value past the last target and -1 lies below the first; both must give the
    // channel's entry.
    EXPECT_EQ(ChatTargetInfo(5).message, 41);
    EXPECT_EQ(ChatTargetInfo(-1).message, 41);
}

} // namespace
