// The user popup menu, its requests, the item-use input and the one-message
// senders.
#include "client/ui/common/usermenu.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/ui/common/editdlg.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/panes/pane.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/text/stylefont.h"

#include <cwchar>

namespace {

// Builds the popup menu's entries for a user and carries out the one picked. The entry's text is
// the only link between the two steps: RunUserMenuEntry chooses its branch by comparing that text,
// so a label must be changed in both places together. Boxes, input dialogs, chat windows and
// nearly all packets go through the hooks of the one table that UserMenuServices returns. The
// remaining functions ask yes/no questions, collect the input an item needs before it is used, and
// send small packets whose fields must be written in a fixed order.
std::u16string Format1(const char16_t* format, const std::u16string& value)
{
    const std::u16string_view f(format);
    // The format must contain %s. The first one is cut out and the value put in its place; the
    // value is not scanned again, so a %s inside a user's name stays as typed.
    const std::size_t at = f.find(u"%s");
    return std::u16string(f.substr(0, at)) + value + std::u16string(f.substr(at + 2));
}

// Refuses an empty name and one with a control character, an ordinary blank or the ideographic
// space 0x3000. The operator commands separate their parts by a blank, so such a name would blur
// where it ends.
bool IsPlainName(const std::u16string& name)
{
    if (name.empty())
        return false;
    for (char16_t c : name)
        if (c <= 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x3000)
            return false;
    return true;
}

// One pair of holders per question kind: the open question, and the open
// notice that asks to close it first.
struct SQuestionHolders {
    // Set while the box is on screen and cleared by the code that opened it, so a non-null holder
    // means that a box of this kind is open.
    ZRef<COBMessageBox> question;
    ZRef<COBMessageBox> notice;
};
SQuestionHolders g_addFriend, g_deleteFriend, g_matchInvite;

// True when the user said yes; false when a question was open already (it
// is closed and the user told to try again) or the user said no.
bool AskOnce(SQuestionHolders& holders, const std::u16string& question, const char16_t* notice)
{
    SUserMenuServices& s = UserMenuServices();
    // The notice of an earlier attempt is still open; a further request is dropped without another
    // box.
    if (holders.notice)
        return false;
    if (holders.question) {
        // A reference of its own keeps the box alive through the close, since the call that opened
        // it may clear the holder once its box ends.
        ZRef<COBMessageBox> earlier = holders.question;
        s.closeBox(earlier.get());
        s.showBox(notice, 1, &holders.notice);
        holders.notice = nullptr;
        // The new question is not asked in place of the old one; the user has to choose the entry
        // again.
        return false;
    }
    // The answer comes back only when the box has closed. A second request arriving meanwhile
    // finds the holder set and takes the branch above.
    const bool yes = s.showBox(question, 3, &holders.question);
    holders.question = nullptr;
    return yes;
}

} // namespace

SUserMenuServices& UserMenuServices()
{
    // Built on the first call and handed out by reference, so a hook replaced by a screen or a
    // test holds for later calls. Hooks that get no default here, such as addFriend, checkName or
    // openMemoWriter, are tested before they are called.
    static SUserMenuServices s = [] {
        SUserMenuServices d;
        d.showBox = [](const std::u16string& text, int kind, ZRef<COBMessageBox>* holder) {
            return ShowMessageBox(text, kind, nullptr, nullptr, nullptr, nullptr, holder);
        };
        d.closeBox = [](COBMessageBox* box) {
            if (box)
                box->EndDialog(-1);
        };
        d.editText = [](const std::u16string& prompt, std::u16string& text, int minBytes, int maxBytes,
                        std::uint32_t color, int pasteAllowed) {
            return ShowEditDialog(prompt, text, minBytes, maxBytes, color, pasteAllowed);
        };
        d.editTwo = [](const std::u16string& prompt, const std::u16string& label, std::u16string& a,
                       std::u16string& b) { return ShowEditDialog2(prompt, label, a, b); };
        d.hasMainScreen = [] { return GetMainScreen() != nullptr; };
        // The club popups would cover the chat window.
        d.closeChatBlockers = [](CPane*, bool clubPopups) {
            // Without the club feature, a pane manager or a root pane there is nothing to close.
            CPaneMan* pm = CPaneMan::Published();
            if (!clubPopups || !pm || !pm->GetRoot())
                return;
            for (EPaneClass kind : {EPaneClass::ClubLockerRoomPopup, EPaneClass::ClubVisitPopup})
                if (CPane* popup = FindPaneOf(pm->GetRoot(), kind, true))
                    popup->Close();
        };
        d.openChat = [](std::uint32_t, std::uint32_t, const std::u16string&) {
            LogInfo("[UserMenu] the messenger's chat window is not built yet");
        };
        // The default lets an invitation go on; an answer of 0 makes AskMatchInvite stop at once.
        d.checkPendingInvites = [] { return 1; };
        d.canEnterChannel = [](std::uint32_t, std::uint32_t) { return true; };
        d.openChallengeDialog = [](CPane*, std::uint32_t, std::uint32_t, const std::u16string&, std::uint32_t) {
            LogInfo("[UserMenu] the challenge match dialog is not built yet");
        };
        d.openClubLeagueWait = [](CPane*) { LogInfo("[UserMenu] the club-league wait is not installed"); };
        // Membership is looked up by the user number alone; without a club manager nobody counts
        // as a member.
        d.isClubMember = [](std::uint32_t, std::uint32_t number) {
            CClubManager_Client* club = CClubManager_Client::Published();
            return club && club->FindMember(number) != nullptr;
        };
        // A packet with a pane goes out through that pane; a null pane sends it straight over the
        // client socket.
        d.send = [](CPane* pane, const CSendPacket& packet) {
            if (pane)
                pane->SendPacket(packet, 0, 0);
            else
                CClientSocket::GetInstance()->SendPacket(packet);
        };
        return d;
    }();
    return s;
}

// The order of the pushes is the order of the menu. The user entries need both a key and a number,
// while the player entry depends only on playerId, so a target without a user can still get a
// menu. An empty result means there is nothing to offer.
std::vector<std::u16string> BuildUserMenuEntries(const SUserMenuTarget& t, const SUserMenuState& s)
{
    std::vector<std::u16string> entries;
    if (t.userKey && t.userNumber) {
        entries.push_back(u"유저정보");
        // The entries in this block make sense only towards somebody else; the user's own menu
        // skips them.
        if (t.userNumber != s.myNumber) {
            entries.push_back(u"1:1 대화");
            // Needs flag1 clear and flag2 set, the exact opposite of the fellowship information
            // entry below, so the two never appear together.
            if (s.matchFeatureOff && t.flag1 == 0 && t.flag2 != 0)
                entries.push_back(u"1:1 대결");
            entries.push_back(s.isFriend ? u"친구삭제" : u"친구등록");
            if (t.fellowshipNumber < 1 && s.canInviteToFellowship)
                entries.push_back(u"원정대 초대");
            // One slot with two possible entries: 1 offers the club invitation, 2 the club-league
            // match, and other values neither.
            if (s.clubEntry == 1)
                entries.push_back(u"클럽초대");
            else if (s.clubEntry == 2)
                entries.push_back(u"클럽리그 대결");
        }
        if (t.flag1 != 0 && t.flag2 == 0)
            entries.push_back(u"원정대 정보");
        if (s.isOperator) {
            entries.push_back(u"운영자 : 접속강제종료");
            entries.push_back(u"운영자 : 채팅금지");
        }
    }
    if (t.playerId)
        entries.push_back(u"선수정보");
    if (s.memoFeatureOn && t.userKey != s.myKey)
        entries.push_back(u"메시지 보내기");
    return entries;
}

void AskAddFriend(const std::u16string& name)
{
    // The name is escaped for the question's markup only; the friend service receives it as it is.
    const std::u16string question =
        Format1(u"<font color='blue'>%s</font> 님을<font color='red'> 친구로 등록 </font>하시겠습니까?",
                EscapeMarkupText(name));
    if (AskOnce(g_addFriend, question, u"다른 등록창을 닫습니다.\n<font color='green'>다시 시도하세요.</font>") &&
        UserMenuServices().addFriend)
        UserMenuServices().addFriend(name);
}

void AskDeleteFriend(CPane* pane, std::uint32_t userKey, std::uint32_t userNumber, const std::u16string& name)
{
    const std::u16string question =
        Format1(u"<font color='blue'>%s</font> 님을 <font color='red'>친구에서 삭제</font>하시겠습니까?",
                EscapeMarkupText(name));
    // Covers a no as well as a question that was already open; in both cases nothing is sent.
    if (!AskOnce(g_deleteFriend, question, u"다른 삭제창을 닫습니다.\n<font color='green'>다시 시도하세요.</font>"))
        return;
    CSendPacket p(21);
    p.WriteU8(0);
    p.WriteU32(userKey);
    p.WriteU32(userNumber);
    // The packet carries the unescaped name, as the escaped form is meant for message boxes.
    p.WriteString(name.c_str(), name.size());
    UserMenuServices().send(pane, p);
}

void AskMatchInvite(CPane* pane, std::uint32_t userKey, std::uint32_t userNumber, const std::u16string& name,
                    std::uint32_t region)
{
    SUserMenuServices& s = UserMenuServices();
    // Comes before any box, so a 0 from the pending-invites check ends the request without a word
    // from here.
    if (s.checkPendingInvites() == 0)
        return;
    const std::u16string shown = EscapeMarkupText(name);
    // Only the notice step of the question pair: the contracts decide below
    // whether anything is asked at all.
    if (g_matchInvite.notice)
        return;
    if (g_matchInvite.question) {
        ZRef<COBMessageBox> earlier = g_matchInvite.question;
        s.closeBox(earlier.get());
        s.showBox(u"다른 등록창을 닫습니다.\n<font color='green'>다시 시도하세요.</font>", 1, &g_matchInvite.notice);
        g_matchInvite.notice = nullptr;
        return;
    }
    // The contract check decides how to go on: 2 and 3 continue without asking, 1 asks the user
    // first, and the rest stop.
    switch (ScreenServices().CheckExpiringContracts(pane)) {
    case 2:
    case 3:
        break;
    case 1: {
        const bool yes = s.showBox(
            Format1(u"<font color='blue'>%s</font> 님을 <font color='red'>1:1대결에 초대</font>하시겠습니까?", shown), 3,
            &g_matchInvite.question);
        // Cleared on yes and no alike; a holder left set would make the next invitation look like
        // a second one.
        g_matchInvite.question = nullptr;
        if (!yes)
            return;
        break;
    }
    default: // 0 and 4: the contracts' own dialog took over
        return;
    }
    // Tested after the user's yes, so the refusal box takes the place of the challenge dialog.
    if (!s.canEnterChannel(userKey, userNumber)) {
        s.showBox(Format1(u"<font color='blue'>%s</font> 유저는 이 채널에 입장할 수 없으므로\n초대가 불가능합니다.", shown),
                  1, nullptr);
        return;
    }
    s.openChallengeDialog(pane, userKey, userNumber, name, region);
}

void OpenUserChat(CPane* source, const SUserMenuTarget& t, const SUserMenuState& state)
{
    SUserMenuServices& s = UserMenuServices();
    // Runs before the level test, so the popups are closed even when the whisper is then refused.
    s.closeChatBlockers(source, state.clubFeatureOn);
    // The level limit holds for nation 1 only, and friends are exempt from it. A manager exactly
    // at kWhisperMinLevel may whisper.
    if (state.nation == 1 && state.managerLevel < kWhisperMinLevel && !state.isFriend) {
        const std::string level = std::to_string(kWhisperMinLevel);
        const std::u16string text = u"%d레벨 미만의 플레이어는 귓속말을 보낼 수 없습니다.";
        const std::size_t at = text.find(u"%d");
        // The level is plain ASCII digits, so widening it character by character is enough.
        s.showBox(text.substr(0, at) + std::u16string(level.begin(), level.end()) + text.substr(at + 2), 1, nullptr);
        return;
    }
    s.openChat(t.userKey, t.userNumber, t.name);
}

// An unfit name gives an empty command, which SendOperatorCommand drops, so callers need no check
// of their own.
std::u16string MakeKickCommand(const std::u16string& name)
{
    return IsPlainName(name) ? u"/kick " + name : std::u16string();
}

// Name "abc" with 30 minutes gives "/block abc 30"; an unfit name gives an empty command, as for
// the kick.
std::u16string MakeBlockCommand(const std::u16string& name, int minutes)
{
    if (!IsPlainName(name))
        return {};
    const std::string n = std::to_string(minutes);
    return u"/block " + name + u" " + std::u16string(n.begin(), n.end());
}

void SendOperatorCommand(std::uint32_t userKey, const std::u16string& command)
{
    // Empty is how the two command makers report an unfit name.
    if (command.empty())
        return;
    // The chat line record: the target's key, a blank speaker text and the
    // command as the line.
    CSendPacket p(39);
    p.WriteU32(userKey);
    p.WriteString(u"", 0);
    p.WriteString(command.c_str(), command.size());
    UserMenuServices().send(nullptr, p);
}

// Answers 1 for the item codes handled here and 0 for others. A refusal or a cancelled dialog also
// answers 1 but clears the packet, so the caller must look at the packet, not only the answer,
// before sending it.
int AppendItemUseInput(CSendPacket& packet, std::uint32_t itemCode)
{
    SUserMenuServices& s = UserMenuServices();
    // An empty text refuses silently, which suits a dialog the user cancelled; otherwise the
    // reason is shown first.
    auto refuse = [&](const std::u16string& text) {
        if (!text.empty())
            s.showBox(text, 1, nullptr);
        packet.Clear();
        return 1;
    };
    switch (itemCode) {
    case 610300: {
        std::u16string name;
        if (!s.editText(u"변경 할 감독 이름을 입력하세요.", name, 3, 14, 0xFF000000u, 0))
            return refuse({});
        // Each check runs only when its hook is installed, and the first failing one ends the
        // input with its own message.
        if (s.checkName) {
            if (std::u16string why = s.checkName(name); !why.empty())
                return refuse(why);
        }
        if (s.nickname && name == s.nickname())
            return refuse(u"현재 사용 중인 감독 이름과 같습니다.\n새로운 감독 이름을 입력해 주세요.");
        // The box names the whole name as typed: the user's text, escaped
        // before it goes into the box's markup.
        if (s.findBannedWord && !s.findBannedWord(name).empty())
            return refuse(Format1(u"[%s]은/는 사용할 수 없는 단어입니다.", EscapeMarkupText(name)));
        packet.WriteString(name.c_str(), name.size());
        return 1;
    }
    case 48000:
    case 999997: {
        // Without a main screen the user is not even asked for a text.
        if (!s.hasMainScreen())
            return refuse({});
        std::u16string text;
        if (!s.editText(u"외칠 문장을 입력하세요.", text, 1, 100, 0xFF000000u, 1))
            return refuse({});
        if (s.findBannedWord) {
            if (std::u16string word = s.findBannedWord(text); !word.empty())
                return refuse(Format1(u"[%s]은/는 사용할 수 없습니다.", word));
        }
        // Angle brackets are refused outright rather than escaped, and the user is told why.
        if (text.find_first_of(u"<>") != std::u16string::npos)
            return refuse(u"사용할 수 없는 문자가 포함되어 있습니다.");
        // The markup takes colour names only: "lightgray" is 0xFFB8B8B8. The
        // line itself is escaped, so that an '&' cannot break the markup
        // and blank the shout on every screen it reaches.
        const std::u16string markup = u"<font name='" + EscapeMarkupText(DefaultFontName(GetNationCode())) +
                                      u"' height='12' color='lightgray'>" + EscapeMarkupText(text) + u"</font>";
        // The packet holds the finished markup, which is longer than the 100 bytes the user may
        // type.
        packet.WriteString(markup.c_str(), markup.size());
        return 1;
    }
    case 999996:
    // These codes need no input, so the packet stays as the caller prepared it.
    case 999998:
        return 1;
    case 10010600: {
        std::u16string name, amount;
        if (!s.editTwo(u"LP를 전달받을 감독 명과 LP 수량을 입력해 주십시요.", u"감독 명", name, amount))
            return refuse({});
        std::uint32_t lp = 0;
        // Reading stops at the first character that is not a digit: "12a5" gives 12, and an empty
        // amount gives 0.
        for (char16_t c : amount) {
            if (c < u'0' || c > u'9')
                break;
            lp = lp * 10 + std::uint32_t(c - u'0');
        }
        packet.WriteString(name.c_str(), name.size());
        packet.WriteU32(lp);
        return 1;
    }
    case 10040100:
        // The answer is 1 whether or not the window could be opened, and the packet is left alone.
        if (s.hasMainScreen() && s.openBigSpeaker)
            s.openBigSpeaker();
        return 1;
    default:
        return 0;
    }
}

void SendExitNotice(std::uint8_t reason)
{
    // Looks for an existing socket and sends nothing when there is none. This one bypasses the
    // service table, so a replaced send hook does not see the notice.
    if (CClientSocket* socket = CClientSocket::Peek()) {
        CSendPacket p(10);
        p.WriteU8(reason);
        socket->SendPacket(p);
    }
}

void SendRoomText(CPane* pane, const std::u16string& text)
{
    if (text.empty())
        return;
    CSendPacket p(43);
    p.WriteString(text.c_str(), text.size());
    UserMenuServices().send(pane, p);
}

void SendTradeClose()
{
    CSendPacket p(48);
    p.WriteU8(0);
    UserMenuServices().send(nullptr, p);
}

void SendRoomClose()
{
    CSendPacket p(51);
    p.WriteU8(0);
    UserMenuServices().send(nullptr, p);
}

void SendRoomRequest(const std::u16string& text1, const std::u16string& text2, std::uint8_t a, std::uint8_t b,
                     std::uint8_t c, std::uint8_t d, std::uint32_t e, std::uint8_t f, std::uint16_t g,
                     std::uint8_t h, bool feature8On)
{
    // This combination is dropped silently; nothing tells the caller that no request went out.
    if (b == 3 && feature8On)
        return;
    CSendPacket p(52);
    // Both texts go first, then the values in parameter order, each in the width of its parameter.
    p.WriteString(text1.c_str(), text1.size());
    p.WriteString(text2.c_str(), text2.size());
    p.WriteU8(a);
    p.WriteU8(b);
    p.WriteU8(c);
    p.WriteU8(d);
    p.WriteU32(e);
    p.WriteU8(f);
    p.WriteU16(g);
    p.WriteU8(h);
    UserMenuServices().send(nullptr, p);
}

void SendRefreshRequest(CPane* pane)
{
    // The packet has no fields; its arrival is the whole request.
    CSendPacket p(54);
    UserMenuServices().send(pane, p);
}

namespace {
// Shared by SendMessageOnce and its reset, and kept for the whole run of the program.
bool g_messageOnceSent = false;
}

void AskClubLeagueMatch(CPane* source, std::uint32_t userKey, std::uint32_t userNumber, const std::u16string& name)
{
    SUserMenuServices& s = UserMenuServices();
    // Same reading of the contract check as in AskMatchInvite: 1 asks, 2 and 3 go straight on, the
    // rest stop.
    switch (ScreenServices().CheckExpiringContracts(source)) {
    case 2:
    case 3: break;
    case 1:
        // Asked without a holder, so an open question of this kind is not tracked or closed by a
        // second request.
        if (!s.showBox(Format1(u"<font color='blue'>%s</font> 님을  <font color='red'>클럽리그에 초대</font>하시겠습니까?",
                               EscapeMarkupText(name)),
                       3, nullptr))
            return;
        break;
    default: // 0 and 4: the contracts' own dialog took over
        return;
    }
    s.openClubLeagueWait(GetMainScreen());
    // The packet goes out only for a user the club service knows as a member; otherwise the
    // function ends without a message.
    if (!s.isClubMember(userKey, userNumber))
        return;
    CSendPacket p(231);
    p.WriteU32(userKey);
    p.WriteU32(userNumber);
    p.WriteString(name.c_str(), name.size());
    p.WriteU32(1);
    s.send(source, p);
}

void SendMessageOnce()
{
    if (g_messageOnceSent)
        return;
    // Set before the send, so a call made while sending is already turned away.
    g_messageOnceSent = true;
    CSendPacket p(178);
    UserMenuServices().send(nullptr, p);
}

void ResetMessageOnceForTesting() { g_messageOnceSent = false; }

// Runs the branch whose label equals the entry's text. The target and state must belong to the
// menu the entry came from, since their conditions are mostly not tested again here.
void RunUserMenuEntry(const std::u16string& entry, CPane* source, const SUserMenuTarget& t, const SUserMenuState& s)
{
    SUserMenuServices& svc = UserMenuServices();
    if (entry == u"유저정보") {
        // The user's own entry opens the information screen directly and sends nothing from here.
        if (t.userNumber == s.myNumber) {
            ScreenServices().OpenUserInfo();
            return;
        }
        CSendPacket info(49);
        info.WriteU32(t.userKey);
        info.WriteU16(11);
        info.WriteU8(1);
        info.WriteU32(t.userNumber);
        info.WriteU8(1);
        svc.send(source, info);
        // The second packet follows the information request on the same pane; keep the two in this
        // order.
        CSendPacket ask(15);
        ask.WriteU8(1);
        svc.send(source, ask);
    } else if (entry == u"1:1 대화") {
        OpenUserChat(source, t, s);
    } else if (entry == u"1:1 대결") {
        // The main screen is handed on instead of the pane the menu was opened from, unlike the
        // club-league entry below.
        AskMatchInvite(GetMainScreen(), t.userKey, t.userNumber, t.name, t.region);
    } else if (entry == u"클럽리그 대결") {
        AskClubLeagueMatch(source, t.userKey, t.userNumber, t.name);
    } else if (entry == u"원정대 정보") {
        // A popup hook that is not installed leaves only a log line, so the entry does no harm on
        // its own.
        if (svc.openFellowshipInfo)
            svc.openFellowshipInfo(static_cast<std::uint32_t>(t.fellowshipNumber));
        else
            LogInfo("[UserMenu] no fellowship information popup");
    } else if (entry == u"클럽초대") {
        if (svc.openClubInvite)
            svc.openClubInvite(t.userKey, t.userNumber, t.name);
        else
            LogInfo("[UserMenu] no club invitation popup");
    } else if (entry == u"원정대 초대") {
        svc.send(source, CFellowshipClient::GetInstance()->InviteRequest(t.userKey, t.userNumber, t.name));
    } else if (entry == u"친구등록") {
        AskAddFriend(t.name);
    } else if (entry == u"친구삭제") {
        AskDeleteFriend(source, t.userKey, t.userNumber, t.name);
    } else if (entry == u"운영자 : 접속강제종료") {
        SendOperatorCommand(t.userKey, MakeKickCommand(t.name));
    } else if (entry == u"운영자 : 채팅금지") {
        std::u16string minutes;
        // Cancelling the prompt ends here, before a command is made.
        if (!svc.editText(u"채팅을 제재할 시간을 입력해주세요. (단위 : 분)", minutes, 1, 3, 0xFF000000u, 1))
            return;
        int m = 0;
        // Other characters are skipped rather than ending the number: "1a2" gives 12, unlike the
        // LP amount above. With 3 bytes at most the value stays within 999, and a text without
        // digits gives 0.
        for (char16_t c : minutes)
            if (c >= u'0' && c <= u'9')
                m = m * 10 + (c - u'0');
        SendOperatorCommand(t.userKey, MakeBlockCommand(t.name, m));
    } else if (entry == u"메시지 보내기") {
        if (svc.openMemoWriter)
            svc.openMemoWriter(t.name);
        else
            LogInfo("[UserMenu] no memo writing window");
    } else {
        LogInfo("[UserMenu] the screen of this entry is not built yet");
    }
}
