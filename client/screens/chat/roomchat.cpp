// The match rooms' chat panel.
#include "client/screens/chat/roomchat.h"
#include "client/screens/chat/chatfocus.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/chatmsg.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/stylefont.h"

#include <iterator>

namespace {

// The text in each line starts at column 95, after the name. Arguments are pasted in as markup, so
// an unescaped "<" in one of them would be parsed as a tag. Plain text therefore has to be escaped
// before it gets here.
constexpr char16_t kSystemLine[] = u"<font color='blue'>오르바온라인 </font><pos x='95'/><font color='blue'>%s</font>\n";
constexpr char16_t kBannedWord[] = u"<font color='lightgray'>오르바온라인<pos x='95'/>[%s]은/는 사용할 수 없습니다.\n</font>";
constexpr char16_t kBadCharacter[] =
    u"<font color='lightgray'>오르바온라인<pos x='95'/>사용할 수 없는 문자가 포함되어 있습니다.</font>";
constexpr char16_t kPasteLimit[] =
    u"<font color='lightgray'>오르바온라인<pos x='95'/>말하기에서는 1분에 %d회까지만 붙여넣기할 수 있습니다.</font>";
constexpr char16_t kUserLine[] = u"<font color='gray'>%s </font><pos x='95'/><font color='gray'>%s</font>\n";
constexpr char16_t kRecordLine[] =
    u"<font color='darkpurple'>%s </font><pos x='95'/><font color='darkpurple'>%s</font>\n";

template <class... A>
std::u16string Fmt(const char16_t* source, A const&... args)
{
    return ToU16String(FormatLocalized(source, args...));
}

std::u16string Wide(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

} // namespace

// Both parts are escaped before formatting, so only the template's own tags take effect. A name
// "<b>" goes in as "&lt;b&gt;" and is displayed as typed.
std::u16string RoomChatUserLine(std::u16string const& name, std::u16string const& text)
{
    return Fmt(kUserLine, EscapeMarkupText(name), EscapeMarkupText(text));
}

std::u16string RoomChatRecordLine(std::u16string const& sender, std::u16string const& text)
{
    return Fmt(kRecordLine, EscapeMarkupText(sender), EscapeMarkupText(text));
}

PRoomChattingImpl::PRoomChattingImpl(SRoomChatChildren children) : m_children(children)
{
    // Registered in the constructor, before a layout is loaded into the panel, so that the child
    // at the thumb's index is made as a TScrollThumb<2>.
    RegisterChildCreator(&NewPane<TScrollThumb<2>>, SStaticID {m_children.thumb});
}

CChatPasteBudget& PRoomChattingImpl::PasteBudget()
{
    // A function-local static: built on the first call and kept for the process, so closing a
    // panel does not reset the count.
    static CChatPasteBudget budget;
    return budget;
}

// The cast keeps the low 32 bits: 4294967295 is followed by 0, so a later reading can be the
// smaller number.
std::uint32_t PRoomChattingImpl::PasteClock() { return static_cast<std::uint32_t>(LobbyHost().Milliseconds()); }

CTxtCtrl* PRoomChattingImpl::Lines() { return GetChild<CTxtCtrl>(m_children.lines); }
CEditCtrl* PRoomChattingImpl::Input() { return GetChild<CEditCtrl>(m_children.input); }

// m_lines is the source the view is rebuilt from, and it is filled even when there is no text
// control. With kMaxLines at 100, the 101st line drops the first.
void PRoomChattingImpl::AddLine(std::u16string const& markup)
{
    m_lines.push_back(markup);
    while (m_lines.size() > kMaxLines)
        m_lines.pop_front();
    CTxtCtrl* text = Lines();
    if (text) {
        // The whole text is laid out again from its first line (appended
        // to a control never laid out, the lines would have no pitch); the
        // oldest lines go beyond kMaxLines. Each line is a markup of its own:
        // a "pos" holds to its line's end, where in one document it would
        // put every following line's name at its column.
        const std::pair<int, int> before = text->m_scroll;
        // Measured before SetText, because rebuilding the text changes the range. A view at {0, 1}
        // with a further end is not at its end and gets {0, 1} back below.
        const bool atEnd = before == text->GetScrollRange();
        text->SetText(m_lines.front(), 0);
        for (auto l = std::next(m_lines.begin()); l != m_lines.end(); ++l)
            text->AppendText(*l, 0);
        // The range is read again here, as the rebuilt text has a new end.
        text->SetLineRange(atEnd ? text->GetScrollRange() : before);
    }
    PlaceThumb();
    // The notice needs both a published pane manager and a pane ID; without them the line is still
    // stored and shown.
    if (CPaneMan* pm = CPaneMan::Published(); pm && GetPaneID())
        pm->RouteNotify(GetPaneID(), NK_SCROLLED, nullptr, 0);
}

void PRoomChattingImpl::AddSystemLine(std::u16string const& markup) { AddLine(Fmt(kSystemLine, markup)); }

void PRoomChattingImpl::PushBlankLines()
{
    // These count as ordinary lines: with the history full, they drop its seven oldest entries.
    for (int i = 0; i < kRoomChatBlankLines; ++i)
        AddLine(u" \n");
}

void PRoomChattingImpl::SendInput()
{
    CEditCtrl* edit = Input();
    if (!edit)
        return;
    const std::u16string text = TrimmedChatLine(edit->GetText());
    // Blank input returns with the edit untouched, while both refusals below clear it.
    if (text.empty()) {
        LogInfo("[PRoomChattingImpl] nothing to send");
        return;
    }
    // Checked before the brackets, so a line with both faults gets only the banned word notice.
    const std::u16string banned = FindChatBannedWord(text);
    if (!banned.empty()) {
        AddLine(Fmt(kBannedWord, EscapeMarkupText(banned)));
        edit->SetText(u"", 0);
        LogInfo("[PRoomChattingImpl] a line with a banned word refused");
        return;
    }
    // Either character alone is enough: "x>y" is refused. An "&" passes and is escaped when the
    // line is displayed.
    if (text.find_first_of(u"<>") != std::u16string::npos) {
        AddLine(Fmt(kBadCharacter));
        edit->SetText(u"", 0);
        LogInfo("[PRoomChattingImpl] a line with markup characters refused");
        return;
    }
    CSendPacket p(kRoomChatSendMessage);
    // The string goes out as a 16-bit character count and UTF-16LE text: six characters make 06 00
    // and twelve bytes.
    PutString(p, text);
    SendPacket(p, 0, 0);
    edit->SetText(u"", 0);
    LogInfo("[PRoomChattingImpl] chat sent (36): %d characters", static_cast<int>(text.size()));
}

int PRoomChattingImpl::OnChildEditEnter(CPaneID* id, std::intptr_t param)
{
    // Enter (and the key pad's) reaches the panel as the input line's
    // notification.
    if (FindPaneByID(id) == Input() && IsVisible()) {
        SendInput();
        return 1;
    }
    return TScrollPane<CInrCtrl>::OnChildEditEnter(id, param);
}

int PRoomChattingImpl::OnChildPaste(CPaneID* id, std::intptr_t param)
{
    CEditCtrl* edit = Input();
    if (!edit || FindPaneByID(id) != edit)
        return TScrollPane<CInrCtrl>::OnChildPaste(id, param);
    // The out-flag decides this paste whichever key asked for it (the
    // edit's own allow switch is not consulted for Shift+Insert).
    const bool allowed = Pastes().Allow(PasteClock());
    // param is the address of a 32-bit flag, or 0 when the caller passes none; the return value
    // then carries the answer alone.
    if (param)
        *reinterpret_cast<std::int32_t*>(param) = allowed ? 1 : 0;
    if (allowed)
        return 0;
    AddLine(Fmt(kPasteLimit, static_cast<int>(CChatPasteBudget::kPastesPerWindow)));
    LogInfo("[PRoomChattingImpl] paste refused");
    return 1;
}

int PRoomChattingImpl::OnChildSetFocus(CPaneID* id, std::intptr_t param)
{
    PassChatFocus(this, Input(), id);
    return TScrollPane<CInrCtrl>::OnChildSetFocus(id, param);
}

int PRoomChattingImpl::OnChildShown(CPaneID* id, std::intptr_t param)
{
    FocusChatInputWhenShown(this, Input(), id);
    return TScrollPane<CInrCtrl>::OnChildShown(id, param);
}

int PRoomChattingImpl::OnPacket(int type, CInPacket& packet)
{
    // The base class sees each packet first, and a nonzero answer from it ends the handling here.
    if (TScrollPane<CInrCtrl>::OnPacket(type, packet))
        return 1;
    if (type == kRoomChatLineMessage) {
        // Going through int32 gives the same signed serial whatever the width of long: 0xFFFFFFFF
        // becomes -1.
        const long usn = static_cast<std::int32_t>(packet.ReadU32());
        const ZXStringW text = packet.ReadString();
        // A line of a user not in the room is dropped.
        if (USERINFO* u = CGameContext::GetInstance()->FindUser(usn)) {
            AddLine(RoomChatUserLine(Wide(u->name), Wide(text)));
            LogInfo("[PRoomChattingImpl] line of user %ld (32)", usn);
        } else {
            LogInfo("[PRoomChattingImpl] line of user %ld dropped: not in the room", usn);
        }
        return 1;
    }
    if (type == kRoomChatRecordMessage) {
        SChatMsg line;
        line.Read(packet);
        // The kind is known only after the whole record is read. Other kinds add no line but still
        // return 1 as handled.
        if (line.kind == kRoomChatRecordKind) {
            AddLine(RoomChatRecordLine(Wide(line.nickname), Wide(line.text)));
            LogInfo("[PRoomChattingImpl] room record of user %u (38)", line.usn);
        }
        return 1;
    }
    return 0;
}
