// The server messages every full screen answers: notices, room errors,
// invitations of every kind, 1:1 chat requests, automatic private rooms,
// expired items and game-master messages. Each handler reads all of its
// fields before it acts, so a message cut short raises the reader's error
// and neither shows nor sends anything.
#include "client/ui/common/partedpane.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/options.h"
#include "client/core/app/services.h"
#include "client/core/framework/zexception.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/net/pendingroom.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/screensettings.h"
#include "client/ui/panes/shutdownreport.h"
#include "client/ui/text/stylefont.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

constexpr char16_t kGameName[] = u"오르바온라인";
constexpr char16_t kNotOpenReason[] = u"초대받을 수 없는 화면에 있습니다.";
constexpr char16_t kNameIsReason[] = u"<font color='blue'>%s</font> 님은 %s";
// These two numbers belong together: the request goes out as message 53, and 46 is the reply
// number handed to SendPacket with it.
constexpr int kRoomRequestMessage = 53;
constexpr int kRoomRequestReply = 46;
// Five seconds for an automatically assigned room, against ten minutes below for a room entered by
// invitation.
constexpr int kAutoRoomReplyMs = 5000;
constexpr int kInvitedRoomReplyMs = 600000;

// Position matters: code c shows entry c - 1, so a line inserted in the middle renumbers the
// messages after it. The 16 entries have to stay in step with the range 1 to 16 that OnRoomError
// tests.
char16_t const* const kRoomErrors[] = {
    u"더이상 방을 만들 수 없습니다.",
    u"대기중인 방이 아닙니다.",
    u"인원이 가득 찼습니다.",
    u"관전인원이 가득 찼습니다.",
    u"방이 없습니다.",
    u"대기중인 방이 없습니다.",
    u"한번에 5명의 선수만 트레이드 요청 가능합니다.",
    u"방장에 의해 강퇴되었습니다.",
    u"비밀번호가 틀렸습니다.",
    u"입장할 수 없습니다.",
    u"사용할 수 없는 단어가 있습니다.",
    u"선수가 부족하여 방에 입장할 수 없습니다.",
    u"클럽에 가입해야 클럽전방에 입장할 수 있습니다.",
    u"현재 월드컵경기 진행 중으로 다른 경기를 진행 할 수 없습니다.",
    u"협동플레이 진행 중 종료 된 유저로 모드 집입이 금지됩니다.",
    u"이미 방장이 게임을 시작 하였습니다",
};

// The Korean source text is what gets looked up, so a format goes through here before Fill, while
// it still matches the source; once a name is filled in it no longer would.
std::u16string L(std::u16string_view source)
{
    return Localized(source);
}

// Fills each "%s" of a format in turn; a translated format with more "%s"
// than arguments keeps the rest as they stand, and no other conversion is
// interpreted.
std::u16string Fill(std::u16string_view format, std::initializer_list<std::u16string_view> args)
{
    std::u16string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // Arguments are appended to the output and not scanned again, so a name that itself
        // contains "%s" cannot take the next argument's place. The size test keeps a lone '%' at
        // the end from reading past the text.
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Other users' names go into markup escaped.
std::u16string Name(std::u16string_view name)
{
    return EscapeMarkupText(name);
}

std::u16string Me()
{
    return Name(ScreenServices().MyNickname());
}

std::u16string Str(CInPacket& p)
{
    return ToU16String(p.ReadString());
}

// The dynamic options win over the static ones, and with neither present the answer is 0. Callers
// act on 1 (friends only) and 2 (refuse everyone), so 0 lets an invitation through.
int InviteOption(bool chat)
{
    CClientOptions* o = CDynOptions::Instance();
    if (!o)
        o = CSttOptions::Instance();
    if (!o)
        return 0;
    return static_cast<int>(chat ? o->inviteChat : o->inviteGame);
}

// Closes just the first visible pane of the class, and does nothing when there is no published
// root or no such pane.
void CloseVisible(EPaneClass kind)
{
    if (CPane* root = CPaneMan::PublishedRoot())
        if (CPane* p = root->FindPaneOfClass(kind, true))
            p->Close();
}

bool VisibleUnderRoot(EPaneClass kind)
{
    CPane* root = CPaneMan::PublishedRoot();
    return root && root->FindPaneOfClass(kind, true);
}

bool AnyVisibleDialog()
{
    CPane* root = CPaneMan::PublishedRoot();
    return root && root->FindDialog(true);
}

// Sets a question flag for the time its question is on screen.
class CQuestionOpen {
public:
    // The flag is a plain 0 or 1 and not a count: a second guard on the same flag would clear it
    // while the first question is still up. Callers therefore test the flag before they build one.
    explicit CQuestionOpen(int& flag) : m_flag(flag) { m_flag = 1; }
    // Clearing in the destructor also covers an early return or an exception thrown from the
    // question's modal loop.
    ~CQuestionOpen() { m_flag = 0; }
    CQuestionOpen(CQuestionOpen const&) = delete;
    CQuestionOpen& operator=(CQuestionOpen const&) = delete;

private:
    int& m_flag;
};

// Builds message 53 for both ways into a room: OnAutoMatch passes automatic as 1 with its match
// kind, AcceptedRoom passes 0 with kind 255. The order of the writes is the message layout and
// must not change.
CSendPacket RoomRequest(std::uint32_t room, std::uint8_t automatic, std::uint8_t kind, std::uint8_t b4, std::uint8_t b5,
                        std::uint8_t roomType, std::uint16_t port, std::uint32_t number)
{
    CSendPacket p(kRoomRequestMessage);
    p.WriteU32(room);
    p.WriteU8(automatic);
    p.WriteU8(kind);
    p.WriteU8(b4);
    p.WriteU8(b5);
    p.WriteU8(roomType);
    p.WriteU32(static_cast<std::uint32_t>(GetLocalIPv4()));
    p.WriteU16(port);
    // The password and the own-side numbers are read from shared state when the request is built,
    // so they have to be set before this call. An empty password is still written as a string,
    // which keeps the later fields in place.
    std::u16string const& password = ScreenSettings().autoRoomPassword;
    p.WriteString(password.data(), password.size());
    p.WriteU8(0);
    p.WriteU32(number);
    std::uint32_t first = 0, second = 0;
    ScreenServices().OwnSideNumbers(first, second);
    // The second number goes out ahead of the first.
    p.WriteU32(second);
    p.WriteU32(first);
    return p;
}

void WriteText(CSendPacket& p, std::u16string const& text)
{
    p.WriteString(text.data(), text.size());
}

} // namespace

// One set of flags shared by every screen, created on first use. It lives outside the panes, so a
// question opened by one pane still counts when another pane receives the next invitation.
SQuestionFlags& QuestionFlags()
{
    static SQuestionFlags flags;
    return flags;
}

// Turns a code counted from 1 into a table entry: 1 gives the first text, 16 the last, and 0 or 17
// an empty string. The text is still the source text, so the caller localizes it.
std::u16string RoomErrorText(int code)
{
    if (code < 1 || code > static_cast<int>(std::size(kRoomErrors)))
        return {};
    return kRoomErrors[code - 1];
}

// Both conditions are needed: the screen must carry the flag, and invitations must not be blocked
// at this moment. Handlers ask again for each message because the second can change while a screen
// is open.
bool CPartedPane::IsOpenToInvitations()
{
    return (m_screenFlags & SCREEN_ACCEPTS_INVITATIONS) && !ScreenServices().InvitationsBlocked();
}

// Offers a message to the base class first and handles it here only when the base returns 0. Each
// case passes the reader to one handler, which reads its fields, decides, and acts through
// ScreenServices, a message box or a reply packet. Handlers that show a modal question can be
// entered again from its loop, which is why question flags and the chat queue exist.
int CPartedPane::OnPacket(int type, CInPacket& p)
{
    std::uint32_t pos = p.GetReadPos();
    if (TMainInitPane::OnPacket(type, p))
        return 1;
    // The base class may have read part of the message before it declined, so the handlers must
    // start again from the first field.
    p.SetReadPos(pos);
    switch (type) {
    case 12: OnGuideTalk(p); return 1;
    case 13: OnServerNotice(p); return 1;
    case 14: OnRoomError(p); return 1;
    case 18: OnShutdownNotice(p); return 1;
    // Messages 19, 41, 282, 284 and 285 are handled and still return 0, the same answer as an
    // unknown type. A caller cannot take 0 to mean that nothing was read or shown.
    case 19: OnFriendResult(p); return 0;
    case 29: OnInstantAsk(p); return 1;
    case 41: OnUserInfo(p); return 0;
    case 59: OnInvite(p); return 1;
    case 60: OnInviteResult(p); return 1;
    case 61: OnMatchCancelled(p); return 1;
    case 73: OnAutoMatch(p); return 1;
    case 74: OnMatchInvite(p); return 1;
    case 75: OnHelperInvite(p); return 1;
    case 76: OnInviteAccepted(p); return 1;
    case 83: OnAnnouncement(p); return 1;
    case 102: OnExpiredItems(p); return 1;
    case 132:
        p.ReadU32();
        p.ReadU8();
        return 1;
    case 165: return 1;
    case 253: OnPortalNotice(p); return 1;
    case 263: OnGMMessage(p); return 1;
    case 282: OnClubLeagueInvite(p); return 0;
    // Nothing is done with these fields, but reading them still raises the reader's error on a
    // message that is too short.
    case 283:
        p.ReadU32();
        p.ReadU32();
        Str(p);
        p.ReadU32();
        p.ReadU32();
        Str(p);
        return 0;
    case 284: OnNoticeResult(p); return 0;
    case 285: OnEventRoomAccepted(p); return 0;
    default: return 0;
    }
}

void CPartedPane::OnGuideTalk(CInPacket& p)
{
    std::u16string text = Str(p);
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return;
    // An existing balloon is used again and only gets new text; a new one is built when none is
    // found. If the layout cannot be opened the message is dropped quietly.
    ZRef<CPane> balloon = root->FindGuideTalk(false);
    if (!balloon) {
        balloon = ScreenServices().NewGuideTalk();
        if (!balloon || !OpenPaneFromLayout(balloon.get(), u"xml\\_guidetalk_right.xml", root, 0, 1))
            return;
    }
    if (auto* t = balloon->FindById<CTxtCtrl>(SStaticID {3}))
        t->SetText(text, 1);
    // The balloon sits 56 units higher while the main bar is visible. This is decided again for
    // each message, since the bar may have come or gone since the last one.
    if (VisibleUnderRoot(EPaneClass::MainBar))
        balloon->SetPosition(607, 563, 1);
    else
        balloon->SetPosition(607, 619, 1);
    balloon->Show(1, 1);
    LogInfo("[CPartedPane] the server's text balloon shows %d characters (12)", static_cast<int>(text.size()));
}

void CPartedPane::OnServerNotice(CInPacket& p)
{
    std::u16string text = Str(p);
    int kind = p.ReadU8();
    std::uint32_t value = p.ReadU32();
    if (CPaneMan::PublishedRoot())
        ScreenServices().PostAnnouncement(L(kGameName) + u" " + text, kind == 0 ? 3 : kind, static_cast<int>(value));
}

void CPartedPane::OnAnnouncement(CInPacket& p)
{
    // The first two strings are read only to reach the third, the one that is shown.
    Str(p);
    Str(p);
    std::u16string text = Str(p);
    ScreenServices().PostAnnouncement(text, 5, 5000);
}

void CPartedPane::OnPortalNotice(CInPacket& p)
{
    std::u16string text = Str(p);
    // The message box needs both conditions: no visible main bar and nation code 1. In every other
    // case the text becomes an announcement with the game's name in front.
    if (!ScreenServices().IsMainBarVisible() && GetNationCode() == 1)
        ShowMessageBox(u"<font color='blue'>" + text + u"</font>\n", 1);
    else
        ScreenServices().PostAnnouncement(L(u"<font color='red'>오르바온라인</font>") + u" " + text, 3, 0);
}

void CPartedPane::OnRoomError(CInPacket& p)
{
    int code = p.ReadU8();
    // Codes 1 to 16 carry no text and use the local table. Only 17 and 18 are followed by a
    // string, so Str must not be called for other codes.
    if (code >= 1 && code <= 16) {
        ShowMessageBox(L(RoomErrorText(code)), 1);
        return;
    }
    if (code != 17 && code != 18)
        return;
    std::u16string text = Str(p);
    // A leading 0x1A character marks a text that ends the session. It is cut off before the text
    // is shown, and the exception comes last because nothing after it in this handler would run:
    // the box, the token and the connection must be dealt with first.
    if (!text.empty() && text[0] == 0x1A) {
        ShowMessageBox(L(text.substr(1)), 1);
        ScreenServices().ClearMigrationToken();
        if (IClientConnection* c = GetClientConnection())
            c->Close();
        throw ZException(ZEXC_CONNECTION_LOST);
    }
    // The modeless box does not hold up the handler, so the match dialogs close while the text is
    // on screen. Code 18 differs from 17 only in also resetting the quick start.
    ShowModelessMessageBox(L(text));
    CloseVisible(EPaneClass::FindMatchDialog);
    CloseVisible(EPaneClass::CoopMatchDialog);
    if (code == 18)
        ScreenServices().ResetQuickStart();
}

void CPartedPane::OnShutdownNotice(CInPacket& p)
{
    std::u16string text = Str(p);
    // Message 115 and the report go out only when the box returns true; otherwise the notice has
    // no further effect.
    if (ShowMessageBox(L(text), 1)) {
        SendDirect(CSendPacket(115), 115);
        IScreenServices& s = ScreenServices();
        SendShutdownReport(s.MyUserNumber(), s.PortalTag(), s.PortalTs());
    }
}

void CPartedPane::OnFriendResult(CInPacket& p)
{
    std::u16string text;
    // A nonzero first byte means success, and the second byte then picks the text: nonzero for a
    // friend added, 0 for one removed. A first byte of 0 is followed by the server's own text
    // instead.
    if (p.ReadU8()) {
        text = p.ReadU8() ? u"<font color='blue'>친구가 등록</font>되었습니다." : u"<font color='blue'>친구가 삭제</font>되었습니다.";
    } else {
        text = Str(p);
    }
    ShowMessageBox(L(text), 1);
}

void CPartedPane::OnInstantAsk(CInPacket& p)
{
    SIMInviter in;
    in.number = p.ReadU32();
    in.key = p.ReadU32();
    in.name = Str(p);
    in.keyPart = p.ReadU32();
    // AskQueuedChats can run a modal loop in which this pane is closed. The reference keeps the
    // object alive until UpdateAll has run.
    ZRef<CPane> keep(this);
    m_inviters.push_back(in);
    ScreenServices().AddChatWindow(in.number);
    // When a question is already up, this call comes from inside its loop. The inviter is only
    // queued, and the AskQueuedChats call that is still running takes it next, so two chat
    // questions do not stack.
    if (!m_instantAsk)
        AskQueuedChats();
    UpdateAll();
}

// Works through the queue until it is empty, one inviter at a time, including those added while a
// question was open. Inviters ruled out by a block or by the chat option are refused without a
// question.
void CPartedPane::AskQueuedChats()
{
    IScreenServices& s = ScreenServices();
    while (!m_inviters.empty()) {
        // A copy, because the queue can grow during DoModal; the entry itself stays at the front
        // until the end of the turn.
        SIMInviter const head = m_inviters.front();
        int option = InviteOption(true);
        // Option 2 refuses everyone, and option 1 refuses those who are not friends. With option
        // 1, a friend who is not blocked is asked about, while a stranger gets the refusal at
        // once.
        bool ask = !s.IsBlocked(head.key) && option != 2 && !(option == 1 && !s.IsFriend(head.key, head.keyPart));
        bool refuse = !ask;
        ZRef<COBMsgModalDlg> dlg;
        CPane* root = CPaneMan::PublishedRoot();
        if (ask && root) {
            dlg = new COBMsgModalDlg();
            if (!OpenPaneFromLayout(dlg.get(), u"xml\\_instantask.xml", root, 2, 1))
                dlg = nullptr;
        }
        if (dlg) {
            CenterPaneOnScreen(dlg.get());
            // Set before the modal loop starts, because OnInstantAsk tests it to decide between
            // queueing and asking.
            m_instantAsk = dlg.get();
            ShowModalDimmer(dlg.get(), kDimmerFadeMs);
            SetMessageButtons(dlg.get(), 3);
            // The warning is added only when one of the club popups is visible, since accepting
            // closes both of them further down.
            bool clubPopups = GetClientServices().GetFeature(26) &&
                              (VisibleUnderRoot(EPaneClass::ClubLockerRoomPopup) ||
                               VisibleUnderRoot(EPaneClass::ClubVisitPopup));
            std::u16string text = Fill(L(u"<font color='blue'>%s</font> 님께서 대화를 신청하셨습니다."), {Name(head.name)});
            if (clubPopups)
                text += L(u"\n(대화 신청을 수락하면 열려있는 창이 닫힙니다.)");
            if (auto* t = dynamic_cast<CTxtCtrl*>(dlg->GetChildByIndex(kMsgText)))
                t->SetText(text, 1);
            int result = dlg->DoModal();
            // Result 2 accepts, 3 refuses, and 4 blocks the inviter and then refuses as well, so
            // the other side gets the same answer 35 for 3 and 4.
            if (result == 2) {
                s.AcceptChatWindows(head.number);
                s.SetMessengerVisible(true);
                if (GetClientServices().GetFeature(26)) {
                    CloseVisible(EPaneClass::ClubLockerRoomPopup);
                    CloseVisible(EPaneClass::ClubVisitPopup);
                }
            } else if (result == 4) {
                if (!s.IsBlocked(head.key))
                    s.Block(head.key);
                ShowMessageBox(L(u"<font color='blue'>대화 상대가 차단</font>되었습니다.\n<font "
                                 u"color='lightgray'>대화를 먼저 신청하거나 로그아웃하면 차단 해제됩니다.</font>\n"),
                               1);
                refuse = true;
            } else if (result == 3) {
                refuse = true;
            }
        }
        if (refuse) {
            // The chat window was added when the request arrived, so a refusal has to close it as
            // well as answer the server.
            s.CloseChatWindows(head.number);
            CSendPacket answer(35);
            answer.WriteU32(head.key);
            answer.WriteU32(head.number);
            answer.WriteU8(1);
            SendDirect(answer, 35);
        }
        m_inviters.pop_front();
        // Cleared only after the follow-up box of a block has closed too, so a request arriving
        // during that box is also queued.
        m_instantAsk = nullptr;
    }
}

void CPartedPane::OnUserInfo(CInPacket& p)
{
    bool present = false, hasTeam = false;
    IScreenServices& s = ScreenServices();
    s.ReadUserInfo(p, present, hasTeam);
    // A user without a team gets the message, and one who is not present gets neither window nor
    // message. The friend login notice follows in all three cases.
    if (present && hasTeam)
        s.OpenUserInfo();
    else if (present)
        ShowMessageBox(L(u"사용자 정보가 없습니다."), 1);
    s.ShowFriendLoginNotice();
}

// Ends in one of three ways: a yes or no question for kinds 3 and 6, a match invitation window for
// the other kinds up to 8, or a refusal whose reason is sent back in message 34.
void CPartedPane::OnInvite(CInPacket& p)
{
    int kind = p.ReadU8();
    std::uint32_t number = p.ReadU32();
    std::uint32_t key = p.ReadU32();
    std::u16string name = Str(p);
    p.ReadU32();
    p.ReadU32();
    Str(p);
    std::uint32_t p1 = p.ReadU32(), p2 = p.ReadU32(), p3 = p.ReadU32();
    std::uint8_t q1 = p.ReadU8(), q2 = p.ReadU8(), q3 = p.ReadU8();
    std::u16string reason;
    // A screen that has only the kind 1 flag still lets kind 1 through and refuses the others, for
    // example kind 3.
    if (!IsOpenToInvitations() && !(kind == 1 && (m_screenFlags & SCREEN_ACCEPTS_KIND1_INVITATIONS))) {
        reason = L(kNotOpenReason);
    } else if (kind == 3 || kind == 6) {
        int& flag = kind == 3 ? QuestionFlags().fellowship : QuestionFlags().club;
        // A second invitation of the same kind is dropped without an answer while the first
        // question is open. The two kinds have separate flags, so a club question can still open
        // over a fellowship one.
        if (flag)
            return;
        // The pane may be closed while the question's modal loop runs; this reference keeps it
        // alive until the answer has been sent.
        ZRef<CPane> keep(this);
        bool yes;
        {
            CQuestionOpen open(flag);
            std::u16string q =
                kind == 3 ? u"<font color = 'blue'>%s</font>님이 자신의 원정대에 초대하셨습니다.\n 원정대에 가입하시겠습니까?"
                          : u"<font color = 'blue'>%s</font>님이 자신의 클럽에 초대하셨습니다.\n 클럽에 가입하시겠습니까?";
            yes = ShowMessageBox(Fill(L(q), {Name(name)}), 3);
            CSendPacket answer(34);
            answer.WriteU8(static_cast<std::uint8_t>(kind));
            answer.WriteU32(number);
            answer.WriteU32(key);
            answer.WriteU8(yes ? 1 : 0);
            WriteText(answer, Fill(L(yes ? u"%s 님께서 초대를 수락하셨습니다." : u"%s 님께서 초대를 거절하셨습니다."),
                                   {ScreenServices().MyNickname()}));
            SendDirect(answer, 34);
        }
        return;
    } else if (kind <= 8) {
        // Any visible dialog counts as a screen that cannot be invited, so the match window does
        // not open on top of one.
        if (AnyVisibleDialog())
            reason = L(kNotOpenReason);
        else
            ScreenServices().OpenMatchInvite(number, key, name, p1, p2, p3, q1, q2, q3, kind);
    }
    // An empty reason means there is nothing to refuse here, as after OpenMatchInvite has been
    // called.
    if (reason.empty())
        return;
    CSendPacket answer(34);
    answer.WriteU8(static_cast<std::uint8_t>(kind));
    answer.WriteU32(number);
    answer.WriteU32(key);
    answer.WriteU8(0);
    WriteText(answer, Fill(L(kNameIsReason), {Me(), reason}));
    SendDirect(answer, 34);
}

void CPartedPane::OnMatchInvite(CInPacket& p)
{
    std::uint32_t number = p.ReadU32();
    std::uint32_t key = p.ReadU32();
    std::u16string name = Str(p);
    p.ReadU8();
    // Refuses with the same message 34 as OnInvite, with 2 as its kind byte, so the sender sees
    // one form of refusal for both messages.
    if (!IsOpenToInvitations() || AnyVisibleDialog()) {
        CSendPacket answer(34);
        answer.WriteU8(2);
        answer.WriteU32(number);
        answer.WriteU32(key);
        answer.WriteU8(0);
        WriteText(answer, Fill(L(kNameIsReason), {Me(), L(kNotOpenReason)}));
        SendDirect(answer, 34);
        return;
    }
    // This message lacks the extra numbers that OnInvite reads, so zeros stand in for them, with 1
    // as the last small value and 2 as the kind.
    ScreenServices().OpenMatchInvite(number, key, name, 0, 0, 0, 0, 0, 1, 2);
}

void CPartedPane::OnInviteResult(CInPacket& p)
{
    int kind = p.ReadU8();
    // On success a text is read for kind 3 alone, and it may be empty. On failure a text is read
    // for every kind, and the box that shows the invitation as sent is ended before the text
    // appears.
    if (p.ReadU8()) {
        if (kind != 3)
            return;
        std::u16string text = Str(p);
        if (!text.empty())
            ShowModelessMessageBox(L(text));
        return;
    }
    std::u16string text = Str(p);
    ScreenServices().EndInvitationSentBox(0);
    ShowModelessMessageBox(L(text));
}

void CPartedPane::OnMatchCancelled(CInPacket& p)
{
    int kind = p.ReadU8();
    p.ReadU32();
    p.ReadU32();
    std::u16string name = Str(p);
    // Only kind 5 with a name shows anything. The name is escaped because it goes between font
    // tags.
    if (!name.empty() && kind == 5)
        ShowMessageBox(u"<font color='blue'>" + Name(name) + u"</font><font color='red'>" + L(u"님은 대결을 취소 했습니다.\n") +
                           u"</font>",
                       1);
}

// Builds reply 79 in steps: the inviter first, then either 1 for an accepted invitation or 0 and a
// reason. Each path must write exactly one of the two, and an empty reason at the end is what
// marks the accepted case.
void CPartedPane::OnHelperInvite(CInPacket& p)
{
    std::uint32_t inviter = p.ReadU32();
    std::u16string name = Str(p);
    std::uint32_t region = p.ReadU32();
    IScreenServices& s = ScreenServices();
    CSendPacket reply(79);
    reply.WriteU32(inviter);
    std::u16string reason;
    // During a world-cup match the answer is that refusal whatever else
    // holds; asked first, so that an accepted invitation is never also
    // refused in the same reply (and no helper match opens).
    if (WorldCupMatchFlag()) {
        reason = Fill(L(u"<font color='blue'>%s</font> 님은 월드컵 경기중 입니다."), {Me()});
    } else if (!IsOpenToInvitations()) {
        reason = Fill(L(u"<font color='blue'>%s</font> 님은 초대받을 수 없는 화면에 있습니다."), {Me()});
    } else if (QuestionFlags().helper) {
        reason = Fill(L(u"<font color='blue'>%s</font> 님께서 다른 사람의 초대를 받고 있습니다."), {Me()});
    } else {
        ZRef<CPane> keep(this);
        CQuestionOpen open(QuestionFlags().helper);
        // Regions 0 to 7 are named through FellowshipRegionName; anything above 7 is worded as the
        // world tour, and no region name is looked up.
        std::u16string place = region > 7 ? L(u"월드투어에 도우미로")
                                          : Fill(L(u"원정대  <font color='blue'>%s</font>지역의 도우미로"),
                                                 {s.FellowshipRegionName(region)});
        std::u16string question = Fill(L(u"<font color='blue'>%s</font> 님께서 %s 초대하였습니다.\n도우미는 <font "
                                         u"color='red'>경기 후 감독의 능력치만 성장</font>합니다.\n수락하시겠습니까?"),
                                       {Name(name), place});
        // Under a display the question runs a modal loop and logs nothing
        // else: a walk waits for this line to know the box is up.
        LogInfo("[CPartedPane] helper invitation of user %u asked", static_cast<unsigned>(inviter));
        if (ShowMessageBox(question, 3)) {
            CloseVisible(EPaneClass::FindMatchDialog);
            // Saying yes is not enough: the own lineup must also validate as 1. The region changes
            // and the match window opens only after that, and a failed lineup turns the yes into a
            // refusal with its own reason.
            if (s.ValidateOwnLineup() == 1) {
                s.ChangeFellowshipRegion(region);
                reply.WriteU8(1);
                s.OpenHelperFindMatch(inviter, region);
            } else {
                ShowMessageBox(L(u"선수가 부족하여 초대를 받을 수 없습니다."), 3);
                reason = Fill(L(u"<font color='blue'>%s</font> 님께서 선수가 부족하여 초대를 받을 수 없습니다."), {Me()});
            }
        } else {
            reason = Fill(L(u"<font color='blue'>%s</font> 님께서 초대를 거부하였습니다."), {Me()});
        }
    }
    if (!reason.empty()) {
        reply.WriteU8(0);
        WriteText(reply, reason);
    }
    SendDirect(reply, 79);
}

// Sends exactly one answer 232 on whichever path is taken. The checks run from a visible match
// dialog, through the invitation option and other dialogs, to the screen and the question flag;
// the user is asked only when none of them gave a reason.
void CPartedPane::OnClubLeagueInvite(CInPacket& p)
{
    std::uint32_t a = p.ReadU32(), b = p.ReadU32();
    std::u16string s1 = Str(p);
    std::uint32_t mode = p.ReadU32(), d = p.ReadU32(), e = p.ReadU32();
    std::u16string name = Str(p);
    IScreenServices& s = ScreenServices();
    std::u16string modeName = mode <= 1 ? L(u"클럽리그") : std::u16string();
    std::u16string busy =
        Fill(L(u"<font color='blue'>%s</font>  <font color=red>님은 다른 사람의 초대를 받고 있습니다.</font>"), {Me()});
    std::u16string notHere =
        Fill(L(u"<font color='blue'>%s</font>  <font color=red>님은 초대받을 수 없는 화면에 있습니다.</font>"), {Me()});
    std::u16string reason;
    std::uint32_t acceptance = 0;
    if (VisibleUnderRoot(EPaneClass::NewFindMatchDialog) || VisibleUnderRoot(EPaneClass::ChallengeMatchDialog) ||
        VisibleUnderRoot(EPaneClass::FindMatchDialog)) {
        reason = busy;
    } else {
        int option = InviteOption(false);
        if (option == 2)
            reason = L(u"초대 거부 상태입니다.");
        else if (option == 1 && !s.IsFriend(d, e))
            reason = L(u"친구만 초대 가능 상태입니다.");
        // Tested after the option, so with a dialog open its reason replaces the one about friends
        // or refusal.
        if (AnyVisibleDialog())
            reason = notHere;
        if (reason.empty()) {
            if (!IsOpenToInvitations()) {
                reason = notHere;
            } else if (QuestionFlags().clubLeague) {
                reason = busy;
            } else {
                ZRef<CPane> keep(this);
                CQuestionOpen open(QuestionFlags().clubLeague);
                std::u16string refused =
                    Fill(L(u"<font color='blue'>%s</font>  <font color=red>님께서 초대를 거부하였습니다.</font>"), {Me()});
                if (ShowMessageBox(Fill(L(u"<font color='blue'>%s</font> 님께서 %s에 초대하였습니다.\n\n받아들이시겠습니까?"),
                                        {Name(name), modeName}),
                                   3)) {
                    // Contracts are checked only after the user said yes. Results 0 and 4 turn
                    // that into a refusal with the same text as a plain no; any other result
                    // accepts.
                    int c = s.CheckExpiringContracts(this);
                    if (c == 0 || c == 4)
                        reason = refused;
                    else
                        acceptance = 1;
                } else {
                    reason = refused;
                }
            }
        }
    }
    // The fields of the invitation are sent back unchanged around the two results. Acceptance 1
    // goes with an empty reason, acceptance 0 with a filled one.
    CSendPacket answer(232);
    answer.WriteU32(a);
    answer.WriteU32(b);
    WriteText(answer, s1);
    answer.WriteU32(mode);
    answer.WriteU32(acceptance);
    WriteText(answer, reason);
    answer.WriteU32(d);
    answer.WriteU32(e);
    WriteText(answer, name);
    SendDirect(answer, 232);
}

// Handles the outcome of automatic matching. On success it records the room and either requests it
// here or moves to the room's server; on failure the kind decides which screen is told and whether
// a text follows.
void CPartedPane::OnAutoMatch(CInPacket& p)
{
    SPendingAutoRoom& room = PendingAutoRoom();
    int kind = p.ReadU8();
    room.matchKind = static_cast<std::uint8_t>(kind);
    IScreenServices& s = ScreenServices();
    if (p.ReadU8()) {
        std::uint32_t server = p.ReadU32();
        // The fields are read into a copy and stored together, so a message that ends early leaves
        // the room data as it was, apart from the match kind set above.
        SPendingAutoRoom next = room;
        next.roomKey = p.ReadU32();
        next.option1 = p.ReadU8();
        next.option2 = p.ReadU8();
        next.flag = p.ReadU8() ? 1 : 0;
        next.number1 = p.ReadU32();
        next.number2 = p.ReadU32();
        next.roomType = p.ReadU8();
        next.lastNumber = p.ReadU32();
        next.rememberedServer = s.CurrentServer();
        next.rememberedCompanion = s.CurrentServerCompanion();
        next.inProgress = 1;
        room = next;
        // SetReturnTarget is given the server but not the room, so the room stays in the shared
        // record with inProgress still 1. On the current server the request is sent at once and
        // inProgress goes back to 0.
        if (server != s.CurrentServer()) {
            s.SetReturnTarget(this, server, s.LoginToken(), 0, 1);
            return;
        }
        // For kind 3 without tournament histories no request is sent, but inProgress is still
        // cleared below.
        if (!(kind == 3 && !s.HasSuperTournamentHistories()))
            SendPacket(RoomRequest(room.roomKey, 1, room.matchKind, room.option1, room.option2, room.roomType, 0,
                                   room.lastNumber),
                       kRoomRequestReply, kAutoRoomReplyMs);
        room.inProgress = 0;
        return;
    }
    // Kinds 3 and 4 read nothing more. Kind 5 and the rest are followed by a text; for the rest it
    // may be empty, and the find-match dialog then closes without a message.
    if (kind == 3) {
        s.OnSuperTournamentFailed();
    } else if (kind == 4) {
        s.OnSpecialEventFailed();
    } else if (kind == 5) {
        std::u16string text = Str(p);
        CloseVisible(EPaneClass::CoopMatchDialog);
        ShowMessageBox(L(text), 1);
    } else {
        std::u16string text = Str(p);
        if (!text.empty())
            ShowMessageBox(L(text), 1);
        CloseVisible(EPaneClass::FindMatchDialog);
    }
}

void CPartedPane::OnInviteAccepted(CInPacket& p)
{
    AcceptedRoom(p, false);
}

void CPartedPane::OnEventRoomAccepted(CInPacket& p)
{
    AcceptedRoom(p, true);
}

// Shared by messages 76 and 285. The event form has one more number at the end, sets the event
// flag, and also changes the remembered server.
void CPartedPane::AcceptedRoom(CInPacket& p, bool eventRoom)
{
    p.ReadU8();
    p.ReadU32();
    p.ReadU32();
    Str(p);
    std::uint32_t server = p.ReadU32();
    std::uint32_t port = p.ReadU32();
    std::uint32_t number = p.ReadU32();
    std::uint8_t m1 = p.ReadU8(), m2 = p.ReadU8();
    p.ReadU8();
    if (eventRoom)
        p.ReadU32();
    IScreenServices& s = ScreenServices();
    SPendingAutoRoom& room = PendingAutoRoom();
    // Stored before the servers are compared, because after a move to another server the room
    // number and port are needed from this record.
    room.pendingPort = port;
    room.pendingRoom = number;
    if (eventRoom)
        s.SetRoomEventFlag();
    if (server == s.CurrentServer()) {
        // Kind 255 and automatic 0 set this request apart from the one in OnAutoMatch. Of the two
        // small values read above, the second is written first, and the port is cut to its low 16
        // bits.
        SendPacket(RoomRequest(number, 0, 255, m2, m1, 77, static_cast<std::uint16_t>(port), 8), kRoomRequestReply,
                   kInvitedRoomReplyMs);
        // The room has just been requested, so it is no longer pending. An event room also resets
        // the remembered server to 0xFFFFFFFF, as no move took place.
        room.pendingRoom = 0;
        if (eventRoom)
            room.rememberedServer = 0xFFFFFFFFu;
        return;
    }
    if (eventRoom)
        room.rememberedServer = s.CurrentServer();
    s.SetReturnTarget(this, server, s.LoginToken(), 1, eventRoom ? 1 : 0);
}

void CPartedPane::OnExpiredItems(CInPacket& p)
{
    std::uint32_t count = p.ReadBoundedCount(2, 4);
    std::vector<std::uint32_t> items(count);
    for (std::uint32_t& item : items)
        item = p.ReadU32();
    IScreenServices& s = ScreenServices();
    bool opened = false;
    for (std::uint32_t item : items) {
        // Items that are not on sale are skipped. With three items of which only the last two are
        // sold, the window opens for the second, and then the second and the third are added to
        // it; with none sold, no window opens.
        if (!s.IsItemSold(item))
            continue;
        if (!opened) {
            s.OpenRepurchase(item,
                             L(u"다음 아이템의 사용기간이 만료되었습니다.\n 재구매 하시려면 구매 버튼을 눌러주세요."),
                             L(u"구매"), L(u"취소"));
            opened = true;
        }
        s.AddRepurchaseItem(item);
    }
}

void CPartedPane::OnGMMessage(CInPacket& p)
{
    std::uint32_t a = p.ReadU32(), b = p.ReadU32(), c = p.ReadU32();
    std::u16string text = Str(p);
    // The first two numbers change places here: the second one read is passed first.
    ScreenServices().OnGMMessage(b, a, c, text);
}

void CPartedPane::OnNoticeResult(CInPacket& p)
{
    p.ReadU32();
    std::uint32_t result = p.ReadU32();
    std::u16string text = Str(p);
    // The text is shown only for result 0; for other results it is read and dropped.
    if (result == 0)
        ShowMessageBox(L(text), 1);
}
