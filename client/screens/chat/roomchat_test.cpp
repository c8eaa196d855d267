// The room chat panel on its sample layout: what a typed line becomes, the
// paste limit on a fake clock, the lines of 32 and 38, and a view scrolled
// up that keeps its place.
#include "client/screens/chat/roomchat.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/screens/lobby/curse_test_support.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/stylefont.h"
#include "tools/testserver/core/wire.h"

#include "platform/testing/hexbytes.h"
#include <gtest/gtest.h>

namespace {

using ob2test::OutMessage;

class roomchat_Panel : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        PRoomChattingImpl::PasteBudget().Clear();
        curses = MakeCurseWordStore();
        CGameContext& ctx = *CGameContext::GetInstance();
        ctx.Reset();
        ctx.AddUser(2002).name = ZXString<char16_t>(u"<b>최</b> & 정");
        chat = new PRoomChattingImpl();
        ASSERT_TRUE(LoadLayout(chat.get(), u"xml\\_roomchatting.xml", CPaneMan::PublishedRoot(), 1, 60, 0));
        chat->InitialUpdateAll();
        connection.sent.clear();
    }
    void TearDown() override
    {
        chat->Close();
        chat = nullptr;
        CGameContext::GetInstance()->Reset();
        curses.reset();
        LobbySuite::TearDown();
    }
    void Type(std::u16string const& text)
    {
        chat->Input()->SetText(text, 0);
        chat->SendInput();
    }
    void Feed(OutMessage const& m)
    {
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        const int id = in.ReadU16();
        EXPECT_EQ(chat->OnPacket(id, in), 1) << id;
    }
    static OutMessage Line(std::uint32_t usn, std::u16string const& text)
    {
        ob2test::Writer w;
        w.U32(usn).Str(text);
        return OutMessage::Make(kRoomChatLineMessage, w.bytes());
    }
    // A chat record: usn, csn, two reserved u32, the sender, the text, a
    // u32 and the kind.
    static OutMessage Record(std::uint8_t kind, std::u16string const& sender, std::u16string const& text)
    {
        ob2test::Writer w;
        w.U32(2003).U32(3).U32(0).U32(0).Str(sender).Str(text).U32(0).U8(kind);
        return OutMessage::Make(kRoomChatRecordMessage, w.bytes());
    }
    std::size_t LineCount() const { return chat->ShownLines().size(); }
    std::u16string LastLine() const { return chat->ShownLines().empty() ? u"" : chat->ShownLines().back(); }

    std::unique_ptr<COBPermanentData> curses;
    ZRef<PRoomChattingImpl> chat;
};

// Every line of the view has its two parts: the name (or "오르바온라인") at
// the line's start and the text from column 95. Each line's markup is its
// own: a "pos" of one line does not reach the lines after it, which then
// drew their names at column 95 and the text straight after them.
TEST_F(roomchat_Panel, EveryLinesTextStartsAtItsOwnColumn)
{
    Feed(Line(2002, u"hello"));
    chat->AddSystemLine(u"30초 남았습니다.");
    Feed(Line(2002, u"again"));
    Feed(Line(2002, u"more"));
    CTxtCtrl* text = chat->Lines();
    ASSERT_NE(text, nullptr);
    CStyleFont& style = *text->m_styleFont;
    std::u16string const& plain = text->GetText();
    int paragraphs = 0;
    for (std::size_t start = 0; start < plain.size(); start = plain.find(u'\n', start) + 1) {
        const std::size_t end = plain.find(u'\n', start);
        ASSERT_NE(end, std::u16string::npos);
        SCOPED_TRACE(platform::Utf16ToUtf8(plain.substr(start, end - start)));
        ++paragraphs;
        SRgnFont const* first = style.FindRun(static_cast<int>(start));
        SRgnFont const* last = style.FindRun(static_cast<int>(end) - 1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(first->column, 0) << "the name starts the line";
        EXPECT_EQ(last->column, 95) << "the text starts at column 95";
    }
    EXPECT_EQ(paragraphs, 4);
}

TEST_F(roomchat_Panel, TypedLinesAreSentTrimmedOrRefusedBeforeSending)
{
    // Blanks only: nothing sent, nothing shown, the input as it was.
    Type(u"   ");
    EXPECT_EQ(Sent(kRoomChatSendMessage), 0);
    EXPECT_EQ(LineCount(), 0u);
    EXPECT_EQ(chat->Input()->GetText(), u"   ");
    struct Case {
        const char* name;
        std::u16string typed, shown;
    } const refused[] = {
        {"an angle bracket", u" a<b ",
         u"<font color='lightgray'>오르바온라인<pos x='95'/>사용할 수 없는 문자가 포함되어 있습니다.</font>"},
        {"a closing bracket", u"x>y", u"<font color='lightgray'>오르바온라인<pos x='95'/>사용할 수 없는 문자가 포함되어 있습니다.</font>"},
        {"a banned word", u"너 바보야", u"<font color='lightgray'>오르바온라인<pos x='95'/>[바보]은/는 사용할 수 없습니다.\n</font>"},
    };
    for (Case const& c : refused) {
        Type(c.typed);
        EXPECT_EQ(Sent(kRoomChatSendMessage), 0) << c.name;
        EXPECT_EQ(LastLine(), c.shown) << c.name;
        EXPECT_EQ(chat->Input()->GetText(), u"") << c.name;
    }
    // The own line goes out trimmed and is not shown until the server's 32.
    const std::size_t shown = LineCount();
    Type(u"  안녕 하세요\t");
    ASSERT_EQ(Sent(kRoomChatSendMessage), 1);
    // Python: struct.pack('<H', 6) + '안녕 하세요'.encode('utf-16le').
    EXPECT_EQ(LastBody(kRoomChatSendMessage), HexBytes("060048c555b1200058d538c194c6"));
    EXPECT_EQ(LineCount(), shown);
    EXPECT_EQ(chat->Input()->GetText(), u"");
}

TEST_F(roomchat_Panel, LinesOfRoomUsersAndOperatorRecordsShowEscaped)
{
    Feed(Line(2002, u"a & <img>x.tga</img>"));
    EXPECT_EQ(LastLine(), u"<font color='gray'>&lt;b&gt;최&lt;/b&gt; &amp; 정 </font><pos x='95'/><font color='gray'>a "
                          u"&amp; &lt;img&gt;x.tga&lt;/img&gt;</font>\n");
    // The view parses it: the name and the text shown literally.
    EXPECT_NE(chat->Lines()->GetText().find(u"<b>최</b> & 정"), std::u16string::npos);
    EXPECT_NE(chat->Lines()->GetText().find(u"a & <img>x.tga</img>"), std::u16string::npos);
    Feed(Line(9999, u"누구"));
    EXPECT_EQ(LineCount(), 1u) << "a serial not in the room";
    Feed(Record(3, u"운영", u"kind 3"));
    EXPECT_EQ(LineCount(), 1u) << "only kind 4 is the room's";
    Feed(Record(4, u"운영<자>", u"점검 & 안내"));
    EXPECT_EQ(LastLine(), u"<font color='darkpurple'>운영&lt;자&gt; </font><pos x='95'/><font color='darkpurple'>점검 &amp; "
                          u"안내</font>\n");
    chat->AddSystemLine(u"30초 남았습니다.");
    EXPECT_EQ(LastLine(), u"<font color='blue'>오르바온라인 </font><pos x='95'/><font color='blue'>30초 남았습니다.</font>\n");
    const std::size_t before = LineCount();
    chat->PushBlankLines();
    ASSERT_EQ(LineCount(), before + kRoomChatBlankLines);
    EXPECT_EQ(LastLine(), u" \n");
}

TEST_F(roomchat_Panel, AtMostThreePastesInAnySixtySeconds)
{
    ZRef<CPaneID> input = CPaneID::Make({SRoomChatChildren {}.input});
    // A refused paste shows its line, clears the out-flag and answers 1;
    // an allowed one shows nothing, sets the flag and answers 0.
    auto paste = [&](DWORD at) {
        host.ms = at;
        const std::size_t before = LineCount();
        std::int32_t flag = -1;
        const int result = chat->OnChildPaste(input.get(), reinterpret_cast<std::intptr_t>(&flag));
        const bool allowed = LineCount() == before;
        EXPECT_EQ(flag, allowed ? 1 : 0) << at;
        EXPECT_EQ(result, allowed ? 0 : 1) << at;
        return allowed;
    };
    EXPECT_TRUE(paste(100000));
    EXPECT_TRUE(paste(110000));
    EXPECT_TRUE(paste(120000));
    EXPECT_FALSE(paste(159999)) << "the fourth within 60 s of the first";
    EXPECT_EQ(LastLine(), u"<font color='lightgray'>오르바온라인<pos x='95'/>말하기에서는 1분에 3회까지만 붙여넣기할 수 있습니다."
                          u"</font>");
    EXPECT_FALSE(paste(160000)) << "exactly 60 s after the first still counts it";
    EXPECT_TRUE(paste(160001));
    // The limiter is the process's: a second panel counts the same pastes.
    ZRef<PRoomChattingImpl> other = new PRoomChattingImpl();
    ASSERT_TRUE(LoadLayout(other.get(), u"xml\\_roomchatting.xml", CPaneMan::PublishedRoot(), 1, 61, 0));
    host.ms = 160002;
    other->OnChildPaste(input.get(), 0);
    EXPECT_EQ(other->ShownLines().size(), 1u) << "refused in the other panel too";
    other->Close();
}

// The keys' road: Ctrl+V and Shift+Insert on the focused input both ask
// the panel, and the fourth paste within the minute inserts nothing.
TEST_F(roomchat_Panel, PasteKeysOnTheInputKeepToTheLimit)
{
    CClientApp::CopyTextToClipboard(u"붙");
    CEditCtrl* edit = chat->Input();
    edit->SetText(u"", 0);
    edit->SetFocus();
    int at = 1000;
    for (bool shiftInsert : {true, false, true, true}) {
        host.ms = static_cast<DWORD>(at += 1000);
        SInputEvent e;
        e.type = IE_KEYDOWN;
        e.x = shiftInsert ? VK_INSERT : 'V';
        e.modifiers = shiftInsert ? IEM_SHIFT : IEM_CTRL;
        edit->OnKeyDown(e);
    }
    EXPECT_EQ(edit->GetText(), u"붙붙붙") << "the fourth (Shift+Insert) refused";
    EXPECT_NE(LastLine().find(u"1분에 3회까지만"), std::u16string::npos);
}

TEST_F(roomchat_Panel, AViewScrolledUpKeepsItsPlace)
{
    for (int i = 0; i < 12; ++i)
        chat->AddSystemLine(u"줄 " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    CTxtCtrl* text = chat->Lines();
    const std::pair<int, int> end = text->GetScrollRange();
    ASSERT_GT(end.second, 0) << "more lines than the view holds";
    EXPECT_EQ(text->m_scroll, end) << "a view at its end follows";
    chat->AddSystemLine(u"다음");
    EXPECT_EQ(text->m_scroll, text->GetScrollRange());
    text->SetLineRange({0, 1});
    chat->AddSystemLine(u"그다음");
    EXPECT_EQ(text->m_scroll, (std::pair<int, int> {0, 1})) << "scrolled up, it stays";
    // The history keeps the newest lines.
    for (std::size_t i = 0; i < PRoomChattingImpl::kMaxLines; ++i)
        chat->AddSystemLine(u"x");
    EXPECT_EQ(LineCount(), PRoomChattingImpl::kMaxLines);
}

} // namespace
