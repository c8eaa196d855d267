// The search waiting dialogs: quick match, co-op team search, 1:1 challenge.
#include "client/screens/rooms/findmatch.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/core/app/options.h"
#include "client/core/framework/zexception.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/text/stylefont.h"

namespace {

// Runs the waiting dialogs of the match searches and the 1:1 challenge: a dialog shows what it
// waits for, follows the server's messages and, where its request may still stand, withdraws it on
// closing. Network, message boxes and room data are reached through IFindMatchHost, which
// SetFindMatchHost can replace. Messages come in through CSearchWaitDialog::OnPacket and go to the
// dialog's OnWaitPacket; every close passes OnClose, which runs OnLeave once. The openers at the
// end create the dialogs, and RegisterMatchSearchDialogs must have run before a dialog can be
// found by its class.
IFindMatchHost* g_fmHost = nullptr;
// Raised by StartChallenge and lowered in the challenge dialog's OnLeave, so a started challenge
// must come to OnClose or the flag stays up.
bool g_fmBusy = false;

// Takes the length from the string itself, so a zero character inside doesn't cut the text short.
std::u16string FmText(ZXString<char16_t> const& s)
{
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

void FmStatus(CPane* dialog, std::u16string const& text)
{
    SetPaneText(dialog->GetChildByIndex(kFindMatchStatusText), Localized(text));
}

void FmWriteName(CSendPacket& p, std::u16string const& name) { p.WriteString(name.c_str(), name.size()); }

} // namespace

// One set shared by the whole client. A dialog reads it as it starts and again in StartSearch,
// which may run only after the helper's answer, so it has to stay unchanged while a dialog waits.
SMatchingParams& MatchingParams()
{
    static SMatchingParams params;
    return params;
}

// This and the two functions below hand out references to values that live until the program ends;
// callers set them by assigning to the result.
bool& WorldTourMatchingFlag()
{
    static bool pending = false;
    return pending;
}

std::uint32_t& CurrentWorldTourId()
{
    static std::uint32_t id = 0;
    return id;
}

std::uint8_t& WorldTourSeatByte()
{
    // 'M': any seat, until a world-tour matching names one.
    static std::uint8_t seat = 77;
    return seat;
}

bool IsInvitationBusy() { return g_fmBusy; }
void SetInvitationBusy(bool busy) { g_fmBusy = busy; }

// Channel kinds below 10 are added and higher ones change nothing: match kind 0 on channel kind 8
// gives 8, match kind 1 on channel kind 12 stays 1.
int EffectiveMatchKind(int matchKind, int channelKind)
{
    return channelKind < 10 ? matchKind + channelKind : matchKind;
}

// The effective kind decides first, and the channel kind only where that fits no rule. Match kind
// 7 on channel kind 3 gives 10, which no earlier test takes, so the channel rule makes it category
// 0 with kind field 10. Match kind 20 on channel kind 12 fits nothing and comes back with known
// false.
SSearchKind SearchKindOf(int matchKind, int channelKind)
{
    const int k = EffectiveMatchKind(matchKind, channelKind);
    SSearchKind out;
    out.kindField = static_cast<std::uint32_t>(k);
    if (k == 8)
        out.category = 0;
    else if (k == 18 || k == 19)
        out.category = 2;
    else if (k >= 0 && k <= 7)
        out.category = 1;
    else if (k == 21) {
        // Kind 21 is told by its category alone: the kind field, set to 21 above, is cleared
        // again.
        out.category = 6;
        out.kindField = 0;
    } else if (channelKind >= 1 && channelKind <= 9)
        out.category = 0;
    else {
        // No category is defined for this kind: 0 goes out and says so.
        out.category = 0;
        out.known = false;
    }
    return out;
}

// The 0 after the category marks a start, where MakeSearchCancel writes 1. The fields carry no
// names, so their order and widths are the format and none may be moved or dropped, the constant
// zeros included.
CSendPacket MakeSearchStart(SSearchKind const& kind, SMatchingParams const& params, std::int32_t localAddress)
{
    CSendPacket p(kMatchSearchMessage);
    p.WriteU8(kind.category);
    p.WriteU8(0);
    p.WriteU32(kind.kindField);
    p.WriteU8(params.setup);
    p.WriteU8(params.roomKind);
    p.WriteU8(static_cast<std::uint8_t>(params.helperFlag));
    p.WriteU32(params.helperTarget);
    p.WriteU32(params.extra);
    p.WriteU32(0);
    p.WriteU32(static_cast<std::uint32_t>(localAddress));
    return p;
}

// The cancel names its search by category and kind, so both must come from the same match and
// channel kind as the start did.
CSendPacket MakeSearchCancel(SSearchKind const& kind)
{
    CSendPacket p(kMatchSearchMessage);
    p.WriteU8(kind.category);
    p.WriteU8(1);
    p.WriteU32(kind.kindField);
    return p;
}

CSendPacket MakeCoopSearch(SCoopSearch const& s, int widening)
{
    CSendPacket p(kMatchSearchMessage);
    p.WriteU8(kCoopSearchCategory);
    p.WriteU8(0);
    p.WriteU32(s.leagueGroup);
    p.WriteU8(s.setup);
    p.WriteU8(s.roomKind);
    p.WriteU8(s.host ? 1 : 0);
    std::size_t written = 0;
    for (std::uint32_t mate : s.mates) {
        p.WriteU32(mate);
        ++written;
    }
    // Missing mates go out as 0: one mate gives its serial and a zero, and the fields behind keep
    // their place.
    for (; written < 2; ++written)
        p.WriteU32(0);
    // The widening takes the upper 16 bits and the league the lower: widening 1 with league 5
    // gives 0x10005.
    p.WriteU32((static_cast<std::uint32_t>(widening) << 16) | (s.leagueId & 0xFFFFu));
    p.WriteU32(static_cast<std::uint32_t>(s.localAddress));
    return p;
}

// Needs nothing from the search it ends: the co-op category, the 1 for cancel and a fixed 1 are
// the whole body.
CSendPacket MakeCoopCancel()
{
    CSendPacket p(kMatchSearchMessage);
    p.WriteU8(kCoopSearchCategory);
    p.WriteU8(1);
    p.WriteU32(1);
    return p;
}

// ------------------------------------------------------------------ host

int IFindMatchHost::ChannelKind() { return LobbyHost().ChannelKind(); }
std::int32_t IFindMatchHost::LocalAddress() { return GetLocalIPv4(); }
// Without a pane manager or a root pane nothing is sent, and the caller isn't told.
void IFindMatchHost::Send(CSendPacket const& packet, int replyId, int timeoutMs)
{
    if (CPaneMan* pm = CPaneMan::Published())
        if (CPane* root = pm->GetRoot())
            root->SendPacket(packet, replyId, timeoutMs);
}
void IFindMatchHost::StopAwaiting(int replyId)
{
    if (CPaneMan* pm = CPaneMan::Published())
        if (CPane* root = pm->GetRoot())
            root->StopAwaiting(replyId);
}
// With pending given, the open box is also kept there, so that its owner can close it from
// elsewhere, as the co-op dialog's OnLeave does.
bool IFindMatchHost::ShowBox(std::u16string const& text, int kind, ZRef<COBMessageBox>* pending)
{
    if (!pending)
        return LobbyHost().ShowMessage(text, kind);
    return ShowMessageBox(text, kind, nullptr, nullptr, nullptr, nullptr, pending);
}
void IFindMatchHost::PostBox(std::u16string const& text) { AddDeferredText(GetDeferredMessageQueue(), text); }
// Gathers the data afresh for each search, so a change in the room since the last one is taken in.
// Without a game context only the local address is filled in.
SCoopSearch IFindMatchHost::CoopSearch()
{
    SCoopSearch s;
    CGameContext* ctx = CGameContext::GetInstance();
    s.localAddress = GetLocalIPv4();
    if (!ctx)
        return s;
    s.setup = ctx->roomSize;
    s.roomKind = ctx->roomKind;
    s.leagueId = ctx->coopInfo.league;
    // The co-op game of the league for two, whose match count less 3 names
    // the group of leagues the search may widen to.
    if (COBPermanentData const* data = GetPermanentData())
        if (SCoopInstanceGame const* game = data->FindCoopInstanceGame(static_cast<std::uint16_t>(s.leagueId), 2))
            s.leagueGroup = static_cast<std::uint32_t>(game->matchCount) - 3u;
    // Serial 0 means no host; without the first test a local serial of 0 would pass for the owner.
    s.host = ctx->hostUsn != 0 && static_cast<long>(ctx->hostUsn) == ctx->LocalUsn();
    // Puts the mates in seat order, whatever order the users are stored in: with seats 2 and 0
    // taken, seat 0's serial comes first. The local player and slots from 4 up are left out.
    std::uint32_t bySeat[4] = {};
    for (auto const& u : ctx->users)
        if (u.value.slot < 4 && u.key != ctx->LocalUsn())
            bySeat[u.value.slot] = static_cast<std::uint32_t>(u.key);
    for (std::uint32_t serial : bySeat)
        if (serial)
            s.mates.push_back(serial);
    return s;
}

void SetFindMatchHost(IFindMatchHost* host) { g_fmHost = host; }
// The default host serves until another is set, and again after SetFindMatchHost(nullptr). A host
// that is set isn't owned here and must outlive its use.
IFindMatchHost& FindMatchHost()
{
    static IFindMatchHost fallback;
    return g_fmHost ? *g_fmHost : fallback;
}

// ----------------------------------------------------- CSearchWaitDialog

CSearchWaitDialog::CSearchWaitDialog() : TPartedInitPane(kFindMatchLayout, 2) {}

// The base reads first and may move the read position, so it is put back for OnWaitPacket to start
// at the body. The base's result is dropped; the dialog's own decides.
int CSearchWaitDialog::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t body = packet.GetReadPos();
    TPartedInitPane::OnPacket(type, packet);
    packet.SetReadPos(body);
    return OnWaitPacket(type, packet);
}

// m_left is set before OnLeave is called, so neither a second close nor one from inside OnLeave
// sends the withdrawal twice.
int CSearchWaitDialog::OnClose()
{
    if (!m_left) {
        m_left = true;
        OnLeave();
    }
    return TPartedInitPane::OnClose();
}

// ------------------------------------------------------ CFindMatchDialog

CFindMatchDialog::CFindMatchDialog(int matchKind, bool clubLeague)
    : m_kind(matchKind), m_clubLeague(clubLeague)
{
}

// Reached at once from OnInitialUpdate or later through the helper's yes. m_started then tells
// OnLeave that there is a search to cancel.
void CFindMatchDialog::StartSearch()
{
    IFindMatchHost& h = FindMatchHost();
    FmStatus(this, u"상대를 찾고 있습니다...");
    const SSearchKind kind = SearchKindOf(m_kind, h.ChannelKind());
    if (!kind.known)
        LogInfo("[CFindMatchDialog] kind %d has no search category: 0 sent",
                EffectiveMatchKind(m_kind, h.ChannelKind()));
    h.Send(MakeSearchStart(kind, MatchingParams(), h.LocalAddress()), 0, 0);
    m_started = true;
}

// Starts in one of three ways: a club league wait only shows its text and sends nothing, a helper
// with flag and serial is asked first, and anything else searches at once.
int CFindMatchDialog::OnInitialUpdate()
{
    SMatchingParams const& params = MatchingParams();
    if (m_clubLeague) {
        FmStatus(this, u"클럽리그 상대를 찾고 있습니다...");
    } else if (params.helperFlag && params.helperTarget) {
        FmStatus(this, u"도우미의 수락을 기다리고 있습니다...");
        CSendPacket p(kHelperRequestMessage);
        p.WriteU32(params.helperTarget);
        p.WriteU32(static_cast<std::uint32_t>(m_kind));
        // Reply 75 is awaited here, but the helper's answer is handled as message 77, which has to
        // end this wait itself.
        FindMatchHost().Send(p, 75, kFindMatchTimeoutMs);
    } else {
        StartSearch();
    }
    return CSearchWaitDialog::OnInitialUpdate();
}

// Returns 1 for the messages it takes and 0 for the rest. An empty 77 is taken but changes
// nothing, so the dialog goes on waiting.
int CFindMatchDialog::OnWaitPacket(int type, CInPacket& packet)
{
    if (type == 46) {
        Close();
        return 1;
    }
    if (type == 77) {
        if (packet.GetRemaining() < 1)
            return 1;
        // The partner's answer: the wait for the partner (30, awaiting 75)
        // is over. Kept, it would hold every pane's input for ten minutes,
        // the partner's side never sending 75 back.
        FindMatchHost().StopAwaiting(75);
        // Nonzero is the helper's yes; after a zero comes the reason as text, which is read before
        // the dialog closes and shown after it.
        if (packet.ReadU8()) {
            StartSearch();
            return 1;
        }
        std::u16string reason = FmText(packet.ReadString());
        Close();
        FindMatchHost().ShowBox(reason, 1);
        return 1;
    }
    return 0;
}

void CFindMatchDialog::OnLeave()
{
    // A club league wait has sent no search from here, and a helper who refuses does so before one
    // is started, so neither has anything to cancel.
    const bool cancel = !m_clubLeague && m_started;
    if (cancel) {
        IFindMatchHost& h = FindMatchHost();
        h.Send(MakeSearchCancel(SearchKindOf(m_kind, h.ChannelKind())), 0, 0);
    }
    LogInfo("[CFindMatchDialog] search of kind %d ended%s", m_kind, cancel ? ", cancelled" : "");
}

namespace {

CFindMatchDialog* ShowFindMatchDialog(SMatchingParams const& params, int matchKind)
{
    // Stored before the dialog is created, because the dialog reads the shared set as it starts
    // up.
    MatchingParams() = params;
    ZRef<CFindMatchDialog> dialog = new CFindMatchDialog(matchKind);
    if (!dialog->Create())
        return nullptr;
    LogInfo("[CFindMatchDialog] search of kind %d shown (set-up %d, room kind %d, helper %u)", matchKind,
            params.setup, params.roomKind, static_cast<unsigned>(params.helperTarget));
    return dialog.get();
}

} // namespace

CFindMatchDialog* OpenFindMatchDialog(std::uint8_t setup, std::uint8_t roomKind, std::uint32_t helperTarget,
                                      int matchKind)
{
    // The helper flag is 1, so a nonzero target is asked first, while target 0 leads straight to
    // the search.
    return ShowFindMatchDialog(SMatchingParams {setup, roomKind, 1, helperTarget, 0}, matchKind);
}

CFindMatchDialog* OpenHelperFindMatchDialog(std::uint32_t inviter, int matchKind)
{
    // The flag is 0 on the invited side: the dialog searches at once, and the inviter goes out as
    // the target.
    return ShowFindMatchDialog(SMatchingParams {1, 0, 0, inviter, 0}, matchKind);
}

CFindMatchDialog* FindOpenFindMatchDialog(CPane* pane)
{
    CPane* under = pane ? pane : CPaneMan::PublishedRoot();
    // The cast relies on the class test that RegisterMatchSearchDialogs sets for this pane class.
    return under ? static_cast<CFindMatchDialog*>(under->FindPaneOfClass(EPaneClass::FindMatchDialog, true)) : nullptr;
}

// -------------------------------------------- CFindMatchCoopInstanceGame

CFindMatchCoopInstanceGame::CFindMatchCoopInstanceGame() = default;

// Notes whether the local player is the host, which OnInitialUpdate and OnLeave go by. Widening 0
// is the plain search in the own league, 1 the one spread to other leagues.
void CFindMatchCoopInstanceGame::Search(int widening)
{
    IFindMatchHost& h = FindMatchHost();
    const SCoopSearch s = h.CoopSearch();
    m_host = s.host;
    h.Send(MakeCoopSearch(s, widening), 0, 0);
    LogInfo("[CFindMatchCoopInstanceGame] search sent (league %u, group %u, set-up %d, %d mates, widening %d)",
            static_cast<unsigned>(s.leagueId), static_cast<unsigned>(s.leagueGroup), s.setup,
            static_cast<int>(s.mates.size()), widening);
    // The host asks up to two mates along with a plain search; a widened one goes out without
    // asking them again.
    if (s.host && widening == 0)
        for (std::size_t i = 0; i < s.mates.size() && i < 2; ++i) {
            CSendPacket p(kHelperRequestMessage);
            p.WriteU32(s.mates[i]);
            p.WriteU32(0);
            h.Send(p, 0, 0);
        }
}

int CFindMatchCoopInstanceGame::OnInitialUpdate()
{
    FmStatus(this, u"협동플레이 - 팀을 찾고 있습니다...");
    // Has to come before the test of m_host below, as Search sets it.
    Search(0);
    const int r = CSearchWaitDialog::OnInitialUpdate();
    // Only the host gets the question about widening. A member's close button is hidden, in line
    // with OnLeave, where just the host's close withdraws the search.
    if (m_host)
        SetTimer(kCoopWidenTimer, kCoopWidenMs, 0);
    else if (CPane* close = CloseButton())
        close->Show(0, 0);
    return r;
}

void CFindMatchCoopInstanceGame::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kCoopWidenTimer) {
        // Stopped before the box opens, so that the timer can't ask again behind the open
        // question.
        KillTimer(kCoopWidenTimer);
        // The question's loop serves the server meanwhile: message 46 may
        // close this dialog, and the close closes the question with it.
        ZRef<CFindMatchCoopInstanceGame> keep(this);
        const bool widen =
            FindMatchHost().ShowBox(Localized(u"검색 시간이 초과하여 같은 경기수를 가진 리그로 확장합니다"), 3, &m_pendingBox);
        m_pendingBox = nullptr;
        // A yes counts only while the dialog is still open. If OnLeave ran during the question,
        // the search is already withdrawn and mustn't be sent anew.
        if (widen && !HasLeft())
            Search(1);
        return;
    }
    CSearchWaitDialog::OnTimer(id, value);
}

int CFindMatchCoopInstanceGame::OnWaitPacket(int type, CInPacket& packet)
{
    if (type == 46) {
        Close();
        return 1;
    }
    // Message 75 sends the plain search again with the room's present data.
    if (type == 75) {
        Search(0);
        return 1;
    }
    return 0;
}

void CFindMatchCoopInstanceGame::OnLeave()
{
    KillTimer(kCoopWidenTimer);
    if (m_host)
        FindMatchHost().Send(MakeCoopCancel(), 0, 0);
    LogInfo("[CFindMatchCoopInstanceGame] closed%s", m_host ? ", search cancelled" : "");
    // The member is emptied before the box is closed, so that nothing run by that close finds the
    // box here a second time.
    if (ZRef<COBMessageBox> box = m_pendingBox) {
        m_pendingBox = nullptr;
        box->Close();
    }
}

// ------------------------------------------------- CChallengeMatchDialog

// ---------------------------------------------------- PNewFindMatchDialog

int PNewFindMatchDialog::OnInitialUpdate()
{
    // Mode 0 waits for an opponent, mode 1 for the other club's consent; another mode shows an
    // empty text.
    FmStatus(this, m_mode == 0   ? u"클럽리그 상대를 찾고 있습니다..."
                   : m_mode == 1 ? u"상대방의 클럽리그 대결 수락을 기다리고 있습니다..."
                                 : u"");
    return CSearchWaitDialog::OnInitialUpdate();
}

int PNewFindMatchDialog::OnWaitPacket(int type, CInPacket& packet)
{
    try {
        // A nonzero end closes the wait silently. Otherwise status 1 shows the text, sends the
        // cancel and closes, and any other status leaves the dialog waiting. m_ended is set before
        // each Close, so that OnLeave doesn't send a cancel as well.
        if (type == 283) {
            // These three fields aren't used, but they have to be read to reach the status behind
            // them.
            packet.ReadU32();
            packet.ReadU32();
            packet.ReadString();
            const std::uint32_t status = packet.ReadU32();
            const std::uint32_t end = packet.ReadU32();
            const std::u16string text = FmText(packet.ReadString());
            if (end != 0) {
                m_ended = true;
                Close();
            } else if (status == 1) {
                // The server's text as it comes; the withdrawal goes once.
                FindMatchHost().ShowBox(text, 1);
                FindMatchHost().Send(CSendPacket(kClubLeagueCancelMessage), 0, 0);
                m_ended = true;
                Close();
            }
        } else if (type == 323 && m_mode == 0) {
            // The dialog closes whatever the count is; only a count of 0 also brings the box.
            const std::uint32_t members = packet.ReadU32();
            m_ended = true;
            Close();
            if (members == 0)
                FindMatchHost().ShowBox(Localized(u"경기 가능한 멤버가 없습니다.\n\n접속한 멤버가 초대를 받을 수 없는 화면에 "
                                                  u"있거나\n입장 불가능한 채널에 있을 경우 경기를 할 수 없습니다."),
                                        1);
        }
    } catch (ZException const& e) {
        // Each message is read to its last needed field before anything is closed, so a read that
        // throws leaves the dialog open and waiting.
        LogError("[PNewFindMatchDialog] message %d not read (%#x)", type, static_cast<unsigned>(e.GetCode()));
    }
    // Other screens read these messages too.
    return 0;
}

// Closes without a cancel message, since m_ended keeps OnLeave from sending it.
void PNewFindMatchDialog::EndByServer()
{
    m_ended = true;
    Close();
}

void PNewFindMatchDialog::OnLeave()
{
    if (!m_ended)
        FindMatchHost().Send(CSendPacket(kClubLeagueCancelMessage), 0, 0);
}

CChallengeMatchDialog::CChallengeMatchDialog() = default;

// One message serves both ways: 1 makes the challenge and 0 withdraws it. User, team and name are
// kept in the dialog so that the withdrawal repeats them.
void CChallengeMatchDialog::SendChallenge(std::uint8_t what)
{
    CSendPacket p(kChallengeMessage);
    p.WriteU32(m_user);
    p.WriteU32(m_team);
    FmWriteName(p, m_name);
    p.WriteU8(what);
    FindMatchHost().Send(p, 0, 0);
}

// Runs before the dialog is created, so the challenge is already out and the busy flag up if
// creating it fails; the opener then has to close it.
void CChallengeMatchDialog::StartChallenge(std::uint32_t user, std::uint32_t team, std::u16string const& name)
{
    m_user = user;
    m_team = team;
    m_name = name;
    SetInvitationBusy(true);
    SendChallenge(1);
}

int CChallengeMatchDialog::OnInitialUpdate()
{
    FmStatus(this, u"상대방의 1:1대결 수락을 기다리고 있습니다...");
    SetTimer(kChallengeTimer, kChallengeMs, 0);
    return CSearchWaitDialog::OnInitialUpdate();
}

void CChallengeMatchDialog::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kChallengeTimer) {
        KillTimer(kChallengeTimer);
        // No answer came in time: m_answered is still false, so this close withdraws the
        // challenge.
        Close();
        return;
    }
    CSearchWaitDialog::OnTimer(id, value);
}

int CChallengeMatchDialog::OnWaitPacket(int type, CInPacket& packet)
{
    if (type == 60) {
        if (packet.GetRemaining() < 2)
            return 0;
        const std::uint8_t kind = packet.ReadU8();
        const std::uint8_t result = packet.ReadU8();
        // A message 60 of another kind isn't for this dialog, which stays open and reports it as
        // not taken.
        if (kind != 2)
            return 0;
        // Result 0 comes with a text, which is queued and not shown in a box from here.
        if (result == 0)
            FindMatchHost().PostBox(FmText(packet.ReadString()));
        m_answered = true;
        Close();
        return 1;
    }
    if (type == 61) {
        m_answered = true;
        // The state byte and two 4-byte numbers stand before the name, 1 + 4 + 4 = 9. A shorter
        // message 61 still counts as the answer and closes the dialog, but without a box.
        if (packet.GetRemaining() >= 9) {
            const std::uint8_t state = packet.ReadU8();
            packet.ReadU32();
            packet.ReadU32();
            const std::u16string name = FmText(packet.ReadString());
            // Another state has no text, and then no box is shown.
            char16_t const* text = state == 0   ? u" 님은 현재 오프라인 상태입니다.\n"
                                   : state == 3 ? u" 님은 현재 게임중 상태입니다.\n"
                                   : state == 4 ? u" 님은 현재 월드컵 참가중입니다.\n"
                                                : nullptr;
            // The name is the server's text: shown as text, not as markup.
            if (!name.empty() && text)
                FindMatchHost().ShowBox(u"<font color='blue'>" + EscapeMarkupText(name) + u"</font><font color='red'>" +
                                            Localized(text) + u"</font>",
                                        1);
        }
        Close();
        return 1;
    }
    return 0;
}

// An answered challenge isn't withdrawn, but the busy flag is lowered either way, or the player
// would count as busy from then on.
void CChallengeMatchDialog::OnLeave()
{
    KillTimer(kChallengeTimer);
    if (!m_answered)
        SendChallenge(0);
    SetInvitationBusy(false);
}

// ------------------------------------------------------------- openers

CChallengeMatchDialog* OpenChallengeDialog(CPane* pane, std::uint32_t user, std::uint32_t team,
                                           std::u16string const& name)
{
    CPane* under = pane ? pane : CPaneMan::PublishedRoot();
    // One challenge at a time: if such a dialog is found, nothing is sent and the caller gets
    // null.
    if (under && under->FindPaneOfClass(EPaneClass::ChallengeMatchDialog, true))
        return nullptr;
    ZRef<CChallengeMatchDialog> dialog = new CChallengeMatchDialog();
    dialog->StartChallenge(user, team, name);
    if (!dialog->Create()) {
        // No dialog to withdraw it: the challenge is withdrawn at once.
        dialog->Close();
        return nullptr;
    }
    return dialog.get();
}

PNewFindMatchDialog* OpenClubLeagueWait(CPane* screen)
{
    CPane* under = screen ? screen : CPaneMan::PublishedRoot();
    if (under && under->FindPaneOfClass(EPaneClass::NewFindMatchDialog, true))
        return nullptr;
    ZRef<PNewFindMatchDialog> dialog = new PNewFindMatchDialog(1);
    return dialog->Create() ? dialog.get() : nullptr;
}

// Ties the pane class values to the dialog types. The openers' tests for an open dialog and the
// cast in FindOpenFindMatchDialog depend on it. It also gives the user menu its two openers, whose
// returned dialogs are dropped.
void RegisterMatchSearchDialogs()
{
    SetPaneClassTest(EPaneClass::ChallengeMatchDialog, &IsPaneOfClass<CChallengeMatchDialog>);
    SetPaneClassTest(EPaneClass::FindMatchDialog, &IsPaneOfClass<CFindMatchDialog>);
    SetPaneClassTest(EPaneClass::CoopMatchDialog, &IsPaneOfClass<CFindMatchCoopInstanceGame>);
    SetPaneClassTest(EPaneClass::NewFindMatchDialog, &IsPaneOfClass<PNewFindMatchDialog>);
    SUserMenuServices& menu = UserMenuServices();
    menu.openChallengeDialog = [](CPane* pane, std::uint32_t user, std::uint32_t team, std::u16string const& name,
                                  std::uint32_t) { OpenChallengeDialog(pane, user, team, name); };
    menu.openClubLeagueWait = [](CPane* screen) { OpenClubLeagueWait(screen); };
}
