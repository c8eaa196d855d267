// The quick match's process popup and the client pieces it drives.
#include "client/screens/rooms/quickmatch.h"

#include "client/bridge/gamecontext.h"
#include "client/bridge/gwcsystem.h"
#include "client/bridge/matchsetup.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/friendrecords.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/newsboard.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/matchstart.h"
#include "client/screens/lobby/playmenus.h"
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/matchhelpers.h"
#include "client/ui/common/screens.h"
#include "platform/base/clocks.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"

#include <cstring>

namespace {

// Carries a quick match from the opening of its popup to the running match, mostly in answer to
// server messages. The popup first checks contracts and uses the items the squad needs, then
// Continue asks for the next match; OnPacket leads the answers through room set-up, ready
// messages, team exchange and engine set-up to the polling that starts the match. The steps share
// the quick-start manager's current popup and searching flag, the game context's users and the
// popup's m_room. Engine and system calls go through IQuickMatchHost, whose default forwards to
// the client's singletons and can be swapped.
IQuickMatchHost g_qmDefaultHost;
IQuickMatchHost* g_qmHost = &g_qmDefaultHost;

CQuickStartMgr& QmMgr() { return *CQuickStartMgr::GetInstance(); }
CGameContext& QmCtx() { return *CGameContext::GetInstance(); }

std::u16string QmU16(ZXString<char16_t> const& s) { return ToU16String(s); }

} // namespace

// Players whose code lies above kQuickPlayingCodeMax are passed over, so a tired reserve never
// costs an item. Both flags only go from false to true, and an empty squad needs nothing.
SQuickItemNeeds QuickItemNeeds(std::vector<SQuickSquadPlayer> const& squad)
{
    SQuickItemNeeds n;
    bool conditionSeen = false;
    for (SQuickSquadPlayer const& p : squad) {
        if (p.position > kQuickPlayingCodeMax)
            continue;
        if (p.fatigue >= kQuickWornOutFatigue)
            n.stamina = true;
        // Only the first playing player below full condition decides.
        if (!conditionSeen && p.condition != kQuickFullCondition) {
            conditionSeen = true;
            n.condition = true;
        }
    }
    return n;
}

// ---- the default host

std::vector<SQuickSquadPlayer> IQuickMatchHost::Squad()
{
    // Without a league context the list is empty, which QuickItemNeeds reads as no items needed.
    std::vector<SQuickSquadPlayer> out;
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league)
        return out;
    for (OBMMPlayer const& p : league->m_squad) {
        SQuickSquadPlayer q;
        q.position = static_cast<std::int16_t>(p.positions[0]);
        q.fatigue = p.status.fatigue;
        q.condition = p.status.condition;
        out.push_back(q);
    }
    return out;
}

bool IQuickMatchHost::AutoCureInjury()
{
    CDynOptions* o = CDynOptions::Instance();
    // Missing options count as the setting being off, so no item is used unasked.
    return o && o->autoCureInjury == 1;
}

bool IQuickMatchHost::AutoFullCondition()
{
    CDynOptions* o = CDynOptions::Instance();
    return o && o->autoFullCondition == 1;
}

int IQuickMatchHost::UsableCount(std::uint32_t code)
{
    CUserItemPool* pool = CUserItemPool::Published();
    return pool ? pool->GetUsableCount(code) : 0;
}

// The leading :: reaches the free function, which the member of the same name would otherwise
// hide.
int IQuickMatchHost::UseItem(std::uint32_t code) { return ::UseItem(GetMainScreen(), code, 1); }

std::u16string IQuickMatchHost::ItemName(std::uint32_t code)
{
    OBItemInfo* info = CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(code));
    return info ? QmU16(info->name) : std::u16string();
}

void IQuickMatchHost::SendLocalNetInfo() { CDynOptions::GetInstance()->SendControlSettings(); }

// From here on the bridge calls put up with a missing bridge: those without a result do nothing,
// the others return false, 0 or -1.
void IQuickMatchHost::ResetBridge()
{
    if (CGWCSystem* b = CGWCSystem::GetInstance())
        b->ResetState();
}

bool IQuickMatchHost::FillRecord(std::u16string const& banner)
{
    CGWCSystem* b = CGWCSystem::GetInstance();
    return b && b->FillMatchRecord(banner);
}

void IQuickMatchHost::InitParMatch()
{
    if (CGWCSystem* b = CGWCSystem::GetInstance())
        b->InitParMatch();
}

int IQuickMatchHost::RefillAndInitialize(std::u16string const& banner)
{
    CGWCSystem* b = CGWCSystem::GetInstance();
    // 0 is the value InitParMatchUser takes as failure, so a missing bridge ends the quick match
    // there.
    return b ? b->RefillMatch(banner, false) : 0;
}

int IQuickMatchHost::InitUpdate()
{
    CGWCSystem* b = CGWCSystem::GetInstance();
    // With no bridge the state is 0, neither of the two that end PollEngine, so the poll runs on
    // to its deadline or until the popup goes.
    return b ? b->InitUpdate() : 0;
}

void IQuickMatchHost::LogConnections()
{
    if (CGWCSystem* b = CGWCSystem::GetInstance())
        b->UpdateConnectionStatus();
}

bool IQuickMatchHost::AddUser(int index, Tarn::SUser const& user)
{
    CGWCSystem* b = CGWCSystem::GetInstance();
    return b && b->AddUserToSession(index, &user);
}

int IQuickMatchHost::UserCount()
{
    CGWCSystem* b = CGWCSystem::GetInstance();
    return b ? b->GetUserCount() : -1;
}

void IQuickMatchHost::Uninitialize()
{
    if (CGWCSystem* b = CGWCSystem::GetInstance())
        b->OBUninitialize();
}

int IQuickMatchHost::LoadRecord(std::vector<std::uint8_t> const& data)
{
    CGWCSystem* b = CGWCSystem::GetInstance();
    // A result other than 0 means the record was not taken; -1 for a missing bridge falls under
    // the same test as the loader's own codes.
    return b ? b->LoadCompressedMatch(data.data(), data.size()) : -1;
}

void IQuickMatchHost::SetPresentation(int bandwidth, int latency)
{
    if (CGWCSystem* b = CGWCSystem::GetInstance())
        b->SetMatchPresentation(bandwidth, latency);
}

void IQuickMatchHost::SendRecordReport()
{
    if (CGWCSystem* b = CGWCSystem::GetInstance())
        b->SendAfterGameReport(false, 0, 0);
}

// Runs one whole client frame from inside a message handler. Other messages can be handled during
// it and can close the popup, which is why the callers check their state again afterwards.
void IQuickMatchHost::PumpFrame()
{
    if (CClientApp* app = GetClientApp())
        app->PumpFrame(FRAME_ALL);
}

void IQuickMatchHost::Sleep(int ms) { ::Sleep(static_cast<DWORD>(ms)); }

void IQuickMatchHost::PlayMatch() { StartMatch(); }

std::uint32_t IQuickMatchHost::Now() { return static_cast<std::uint32_t>(GetTickCount()); }

// Null puts the default host back. The host is borrowed, not owned, so whoever sets one has to
// unset it before it is destroyed.
void SetQuickMatchHost(IQuickMatchHost* host) { g_qmHost = host ? host : &g_qmDefaultHost; }
IQuickMatchHost& QuickMatchHost() { return *g_qmHost; }

bool QuickMatchActive() { return QmMgr().IsActive(LobbyHost().IsFeatureOn(kQuickMatchFeature)); }

// ---- the popup

PQuickStartProcessPopup::PQuickStartProcessPopup() : Base(kQuickProcessLayout, 2) {}

PQuickStartProcessPopup::~PQuickStartProcessPopup()
{
    // Whatever ended the popup ends the quick match.
    if (QmMgr().Popup() == this || QmMgr().Popup() == nullptr)
        QmMgr().Reset();
}

int PQuickStartProcessPopup::OnInitialUpdate()
{
    const int r = Base::OnInitialUpdate();
    m_useStamina = m_useCondition = false;
    // The reset comes before the registration, so it cannot undo it.
    QmMgr().Reset();
    QmMgr().SetPopup(this);
    SetPaneText(GetChildByIndex(kQuickProcessText), LobbyText(kQuickProcessWaitText));
    ILobbyHost& h = LobbyHost();
    // The expiring-contract check (its popup when contracts end within five
    // games and feature 38 is on); cancelled or a squad that cannot play
    // ends the quick match.
    const int contracts = h.CheckExpiringContracts(GetMainScreen());
    // Both values close the popup before any item is used or any message sent. Each other answer
    // goes on.
    if (contracts == 0 || contracts == 4) {
        LogInfo("[PQuickStartProcessPopup] contract check %d: closed", contracts);
        Finish();
        return r;
    }
    IQuickMatchHost& q = QuickMatchHost();
    const SQuickItemNeeds needs = QuickItemNeeds(q.Squad());
    // A missing stamina item is passed over in silence, whereas a missing condition item brings up
    // a message below. Neither stops the quick match.
    if (q.AutoCureInjury() && needs.stamina && q.UsableCount(kQuickStaminaItem) > 0)
        m_useStamina = true;
    if (q.AutoFullCondition() && needs.condition) {
        if (q.UsableCount(kQuickConditionItem) > 0)
            m_useCondition = true;
        else
            h.ShowMessage(LobbyFormat(kQuickNoItemText, q.ItemName(kQuickConditionItem).c_str()), 1);
    }
    Continue();
    return r;
}

// Takes the next open step and returns; it is entered once on opening and again after each item
// answer. With both items wanted, the first call uses the condition item, the second the stamina
// item, and the third asks for the match. One use at a time keeps each answer matched to its flag.
void PQuickStartProcessPopup::Continue()
{
    if (m_closed)
        return;
    IQuickMatchHost& q = QuickMatchHost();
    if (m_useCondition) {
        // The flag stays true while the answer is pending, and OnItemUseResult goes by that. The
        // stock is counted again here, since the count on opening may be out of date.
        m_useCondition = q.UsableCount(kQuickConditionItem) > 0 && q.UseItem(kQuickConditionItem) != 0;
        // The item-use answer (89) goes on; a use that did not go out goes
        // on now, or nothing ever would.
        if (m_useCondition)
            return;
        LogInfo("[PQuickStartProcessPopup] condition item %u not used", kQuickConditionItem);
    }
    // Stricter than the condition item: if the use cannot be sent, the popup closes and does not
    // go on without it.
    if (m_useStamina) {
        if (q.UseItem(kQuickStaminaItem) != 0)
            return;
        m_useStamina = false;
        LogInfo("[PQuickStartProcessPopup] stamina item %u not used: closed", kQuickStaminaItem);
        Finish();
        return;
    }
    if (!RequestQuickMatch()) {
        LogInfo("[PQuickStartProcessPopup] no next match to ask for: closed");
        Finish();
    }
}

bool PQuickStartProcessPopup::RequestQuickMatch()
{
    if (!LobbyHost().IsFeatureOn(kQuickMatchFeature))
        return false;
    // The pending-invitation test, the schedule entry and 84 awaiting 78.
    if (!SendStartLeagueMatch(this))
        return false;
    // Set only once the request is out. The polling in OnMatchPrepare treats a cleared flag as the
    // quick match having been dropped.
    QmMgr().SetSearching(true);
    LogInfo("[PQuickStartProcessPopup] next match asked for (84)");
    return true;
}

void PQuickStartProcessPopup::Finish()
{
    // The manager is reset only while it still points to this popup, so a late call cannot end a
    // newer popup's search.
    if (QmMgr().Popup() == this)
        QmMgr().Reset();
    CloseQuickStartPopup();
}

void PQuickStartProcessPopup::CloseQuickStartPopup()
{
    if (m_closed)
        return;
    // Marked before Close, so a handler that comes back here on the way finds the popup already
    // closed.
    m_closed = true;
    if (QmMgr().Popup() == this)
        QmMgr().SetPopup(nullptr);
    Close();
}

// Repeats the bookkeeping of CloseQuickStartPopup for a close that did not come through it.
int PQuickStartProcessPopup::OnClose()
{
    m_closed = true;
    if (QmMgr().Popup() == this)
        QmMgr().SetPopup(nullptr);
    return Base::OnClose();
}

void PQuickStartProcessPopup::OnReplyTimeout(int replyId)
{
    // Nothing else would ever close a popup without buttons.
    if (replyId == kQmNextMatchReply || replyId == kQmUserState) {
        LogError("[PQuickStartProcessPopup] no answer %d: closed", replyId);
        EndPoorConnection(false);
    }
}

// Pass true once engine set-up has begun: the engine's match is then let go and the server told
// before the popup closes. A mere reply timeout passes false.
void PQuickStartProcessPopup::EndPoorConnection(bool leave)
{
    LobbyHost().ShowModelessMessage(LobbyText(kQuickPoorConnection));
    if (leave) {
        QuickMatchHost().Uninitialize();
        CSendPacket p(kQmLeave);
        SendPacket(p, 0, 0);
    }
    QmMgr().Reset();
    CloseQuickStartPopup();
}

int PQuickStartProcessPopup::OnPacket(int type, CInPacket& packet)
{
    Base::OnPacket(type, packet);
    // The base class sees the message first and may close the popup, in which case nothing below
    // may act on it.
    if (m_closed)
        return 0;
    try {
        switch (type) {
        case kQmNextMatchReply: {
            packet.ReadU8();
            const std::uint8_t result = packet.ReadU8();
            LogInfo("[PQuickStartProcessPopup] next match answer %d", result);
            // 0 means no match and closes the popup. Any other result leaves it open, waiting for
            // the room messages.
            if (result == 0) {
                QmMgr().Reset();
                CloseQuickStartPopup();
            }
            break;
        }
        case kQmItemUse: OnItemUseResult(packet); break;
        case kQmRoomUser: OnRoomUserUpdate(packet); break;
        default:
            // The messages below count only while a quick match is active. The three above are let
            // through without this test, and the room-user handler makes it for itself.
            if (!QuickMatchActive())
                break;
            switch (type) {
            case kQmRoomSetup: OnRoomSetup(packet); break;
            case kQmUserState: OnUserState(packet); break;
            case kQmBanner: OnBannerUpdate(packet); break;
            case kQmTeamRequest: OnTeamRequest(); break;
            case kQmOpponentTeam: OnOpponentTeam(packet); break;
            case kQmMatchPrepare: OnMatchPrepare(packet); break;
            case kQmMatchStart: OnMatchStart(packet); break;
            default: break;
            }
        }
    } catch (ZException const& e) {
        LogError("[PQuickStartProcessPopup] message %d not read (%#x)", type, static_cast<unsigned>(e.GetCode()));
    }
    return 0;
}

void PQuickStartProcessPopup::OnItemUseResult(CInPacket& in)
{
    // Only the popup's own automatic uses go on from here: an answer with
    // none pending would ask for the match a second time.
    if (!m_useCondition && !m_useStamina)
        return;
    std::uint8_t header[16];
    in.ReadBytes(header, sizeof header);
    // Any other kind of answer leaves the pending flags as they are and does not go on.
    if (in.ReadU8() != kUseItemPlain)
        return;
    const std::uint32_t code = in.ReadU32();
    // Two values are read past unused; only the item code decides which flag is cleared.
    in.ReadU32();
    in.ReadU32();
    if (code == kQuickStaminaItem)
        m_useStamina = false;
    else if (code == kQuickConditionItem)
        m_useCondition = false;
    LogInfo("[PQuickStartProcessPopup] item %u used", code);
    Continue();
}

void PQuickStartProcessPopup::OnRoomSetup(CInPacket& in)
{
    // The matched room is a new room: its users come after it, keyed by
    // user serial, the local user's being the logged-in user's.
    CGameContext& ctx = QmCtx();
    // The old users have to go before ReadRoomInfo gets the context, or they would mix with those
    // of the new room.
    ctx.RemoveAllUsers();
    m_room.Reset();
    // A user number of 0 leaves the context's local serial as it was.
    if (const std::uint32_t usn = LobbyHost().MyUserNumber())
        ctx.SetLocalUsn(static_cast<std::int32_t>(usn));
    m_room.ReadRoomInfo(in, ctx);
    LogInfo("[PQuickStartProcessPopup] room %u set up", ctx.roomNumber);
}

bool PQuickStartProcessPopup::LeadersPresent() const
{
    CGameContext& ctx = QmCtx();
    const int lower = ctx.GetLowerGroup(), higher = ctx.GetHigherGroup();
    // Tested before the multiplication, because a missing group has no leader's slot to compute.
    if (lower == kNoGroup || higher == kNoGroup)
        return false;
    // A group owns five slots and its leader sits on the first, so groups 0 and 1 have their
    // leaders on slots 0 and 5.
    return ctx.FindUserBySlot(std::uint8_t(lower * 5)) && ctx.FindUserBySlot(std::uint8_t(higher * 5));
}

void PQuickStartProcessPopup::OnRoomUserUpdate(CInPacket& in)
{
    // Only a leading 1, a user joining, is handled. Other updates are dropped with the rest of the
    // message unread.
    if (in.ReadU8() != 1 || !QuickMatchActive())
        return;
    // The connection leaves the joining user's record to this popup.
    if (const long usn = m_room.ReadUserAdd(in, QmCtx()))
        LogInfo("[PQuickStartProcessPopup] room user %d", static_cast<int>(usn));
    // Checked after every join, since the two leaders can arrive in either order.
    if (LeadersPresent())
        SendReady();
}

void PQuickStartProcessPopup::SendReady()
{
    CGameContext& ctx = QmCtx();
    USERINFO* me = ctx.FindMyUser();
    if (!me)
        return;
    // kNoSlot is ruled out before SlotPosition, so a user without a seat is not taken for a
    // leader.
    const bool leaderFlag = me->slot != kNoSlot && SlotPosition(me->slot) == 0 && ctx.computerSideMode == 2;
    me->ready = 1;
    QuickMatchHost().SendLocalNetInfo();
    CSendPacket p(kQmReady);
    WriteReadyRequest(p, *me, m_room.extras[ctx.LocalUsn()], leaderFlag);
    // Starts the wait for the user state; if none comes within the timeout, OnReplyTimeout closes
    // the popup.
    SendPacket(p, kQmUserState, kQuickReplyTimeoutMs);
    QmMgr().SetSearching(true);
    LogInfo("[PQuickStartProcessPopup] ready (77, 58)");
}

void PQuickStartProcessPopup::OnBannerUpdate(CInPacket& in)
{
    const std::uint8_t flag = in.ReadU8();
    CGameContext& ctx = QmCtx();
    // The text is stored whatever the flag says, because InitParMatchUser later hands it to the
    // engine as the banner.
    ctx.SetRoomText(in.ReadString());
    // Sends ready only when the flag is set, the own group's wins have reached the bracket's
    // maximum and both leaders are in the room.
    if (flag && CountWins(ctx.bracket, ctx.GetMyGroup()) == MaxWins(ctx.bracket) && LeadersPresent())
        SendReady();
}

void PQuickStartProcessPopup::OnUserState(CInPacket& in)
{
    CGameContext& ctx = QmCtx();
    const long usn = m_room.ReadUserState(in, ctx);
    if (!usn)
        return;
    // Tried after each user state that was read. The result is only logged, so a try that builds
    // nothing does not stop the quick match.
    const bool built = ctx.BuildMatchTeams();
    LogInfo("[PQuickStartProcessPopup] user %d state, sides built %d", static_cast<int>(usn), built ? 1 : 0);
}

// Looks in three places in turn: the side-0 team sent by the server, the user's record bearing the
// active serial, then his first record. The pointer leads into the popup or the user, so it must
// not be kept past a change to either.
SUserTeamRecord const* PQuickStartProcessPopup::LocalRecord() const
{
    if (m_sides[0])
        return &*m_sides[0];
    USERINFO const* me = QmCtx().FindMyUser();
    if (!me || me->teamRecords.empty())
        return nullptr;
    // The room's records carry no serial of their own: the active one
    // when one does, else the first.
    for (SUserTeamRecord const& r : me->teamRecords)
        if (TeamRecordSerial(r) == me->csn)
            return &r;
    return &me->teamRecords.front();
}

void PQuickStartProcessPopup::SendKickTakers()
{
    CGameContext& ctx = QmCtx();
    SUserTeamRecord const* own = LocalRecord();
    // Without a record there are no takers to name, so nothing is logged or sent.
    if (!own)
        return;
    const SKickTakers t = KickTakersOf(*own);
    constexpr int ch = CLog::kKickTakerChannel;
    LogInfoTo(ch, "=======================================");
    LogInfoTo(ch, "When Send TM_KICKTAKERMARKMAN : %d, %s", static_cast<int>(own->profile.GetTeamId()),
              platform::Utf16ToUtf8(QmU16(own->profile.GetTeamName())).c_str());
    LogInfoTo(ch, "Captain : %d", static_cast<int>(t.captain));
    LogInfoTo(ch, "Left : %d", static_cast<int>(t.leftCorner));
    LogInfoTo(ch, "Right : %d", static_cast<int>(t.rightCorner));
    LogInfoTo(ch, "Kick: %d", static_cast<int>(t.freeKick));
    LogInfoTo(ch, "Penalty : %d", static_cast<int>(t.penalty));
    for (auto const& m : t.markers)
        LogInfoTo(ch, "Markman of %d : %d", static_cast<int>(m.first), static_cast<int>(m.second));
    const std::vector<std::uint8_t> body = BuildKickTakersBody(ctx.gameType, 0, t);
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kQmKickTakers, body.data(), body.size());
}

void PQuickStartProcessPopup::OnTeamRequest()
{
    CGameContext& ctx = QmCtx();
    USERINFO* me = ctx.FindMyUser();
    if (!me)
        return;
    const bool leader = me->slot != kNoSlot && SlotPosition(me->slot) == 0;
    // Only the group's leader uploads the team. A leader without a record skips the upload but
    // still reports ready.
    if (leader)
        if (SUserTeamRecord const* own = LocalRecord()) {
            CSendPacket up(kQmTeamRequest);
            WriteRoomUserTeam(up, *own);
            SendPacket(up, 0, 0);
        }
    // Ready with the kick takers: `searching` stays as it is.
    me->ready = 1;
    if (leader)
        SendKickTakers();
    QuickMatchHost().SendLocalNetInfo();
    CSendPacket p(kQmReady);
    // The leader flag is always false here, whereas SendReady works it out from the seat and the
    // computer-side mode.
    WriteReadyRequest(p, *me, m_room.extras[ctx.LocalUsn()], false);
    SendPacket(p, kQmUserState, kQuickReplyTimeoutMs);
    LogInfo("[PQuickStartProcessPopup] team request: %s68, 77, 58", leader ? "65, " : "");
    // The engine is set up last, after the ready message has gone out.
    InitParMatchUser();
}

void PQuickStartProcessPopup::InitParMatchUser()
{
    IQuickMatchHost& q = QuickMatchHost();
    const std::uint32_t now = q.Now();
    // m_initRan lets the first call through whatever the clock reads. A refused call leaves
    // m_lastInit alone, so the gap counts from the last real run: exactly kQuickDebounceMs later
    // is still refused, one millisecond more goes through.
    if (m_initRan && now - m_lastInit <= kQuickDebounceMs)
        return;
    m_initRan = true;
    m_lastInit = now;
    CGameContext& ctx = QmCtx();
    q.ResetBridge();
    const std::u16string banner = QmU16(ctx.roomText);
    LogInfo("[CTeamMgmtPane::OnInitialUpdate] FillParMatch");
    q.FillRecord(banner);
    LogInfo("[CTeamMgmtPane::OnInitialUpdate] InitParMatch");
    q.InitParMatch();
    // 0 means the match was not initialized. The return matters, as the steps below would
    // otherwise add users to a match that does not exist.
    if (!q.RefillAndInitialize(banner)) {
        LogError("OBInitializeMatch failed.");
        EndPoorConnection(true);
        return;
    }
    q.InitUpdate();
    LogInfo("[CClientSocket::InitParMatchUser] adduser start");
    USERINFO const* me = ctx.FindMyUser();
    int added = 0;
    // Walks the slots in order and stops at whichever comes first, the last slot or
    // kQuickMaxUsers.
    for (int slot = 0; slot < kQuickUserSlots && added < kQuickMaxUsers; ++slot) {
        USERINFO const* u = ctx.FindUserBySlot(std::uint8_t(slot));
        // Skips empty slots, the local user and serials that are not positive when read as signed,
        // so 0 and values with the top bit set are left out.
        if (!u || static_cast<std::int32_t>(u->csn) <= 0 || (me && u->csn == me->csn))
            continue;
        if (!ctx.IsInLowerGroup(u->slot) && !ctx.IsInHigherGroup(u->slot))
            continue;
        Tarn::SUser r;
        // Clears the record first, so a field the fill does not touch is zero and not a leftover
        // from the stack.
        std::memset(&r, 0, sizeof r);
        FillMatchUser(r, *u, ctx);
        // The engine's index comes from the user's slot and not from the count, so skipped slots
        // do not shift the users after them.
        const int index = ctx.GetMatchUserIndex(u->slot);
        const bool ok = q.AddUser(index, r);
        // A refused user counts towards the limit too.
        ++added;
        LogInfo("[PQuickStartProcessPopup::InitParMatchUser] AddUser result-%d, slot-%d, name-%s, side-%d, ip-%d, "
                "controllerid-%d, controllerConfig-%d, port-%d",
                ok ? 1 : 0, index, r.name, r.sideAssignment, static_cast<int>(r.address), r.controllerId,
                r.controllerConfig, r.port);
    }
    LogInfo("[CClientSocket::InitParMatchUser] adduser end usercount-%d", q.UserCount());
}

void PQuickStartProcessPopup::OnOpponentTeam(CInPacket& in)
{
    CGameContext& ctx = QmCtx();
    const long usn = static_cast<std::int32_t>(in.ReadU32());
    in.ReadU32();
    // For a serial not in the room the team is left unread, yet the acknowledgement below still
    // goes out.
    if (USERINFO* u = ctx.FindUser(usn)) {
        const int group = SlotGroup(u->slot);
        // Side 0 is the own group, 1 the opposing one, and 2 stands for neither.
        const int side = group == ctx.GetMyGroup() ? 0 : group == ctx.GetOpponentGroup() ? 1 : 2;
        // A user on neither side gets no answer.
        if (side > 1)
            return;
        SUserTeamRecord team;
        ReadRoomUserTeam(in, team);
        // Replaces any team received earlier for that side. Once side 0 is filled, LocalRecord
        // prefers it to the user's own records.
        m_sides[side] = std::move(team);
        LogInfo("[PQuickStartProcessPopup] side %d team of user %d", side, static_cast<int>(usn));
    }
    const std::uint8_t one = 1;
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kQmOpponentTeam, &one, 1);
}

// Drives the engine until it reports 2 or 4, the caller's test says the popup is gone, or the
// deadline passes. The test stands at the top, so a popup gone before the first pass never touches
// the engine.
int PollEngine(IQuickMatchHost& q, std::function<bool()> const& gone)
{
    const std::uint32_t start = q.Now();
    for (;;) {
        if (gone())
            return kPollGone;
        const int state = q.InitUpdate();
        q.LogConnections();
        q.PumpFrame();
        q.Sleep(kQuickPollSleepMs);
        if (state == 2 || state == 4)
            return state;
        // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x10 it gives 0x20,
        // which is 32 ms.
        if (q.Now() - start >= q.PollDeadlineMs())
            return kPollDeadline;
    }
}

void PQuickStartProcessPopup::OnMatchPrepare(CInPacket& in)
{
    // A second 160 pumped in by the loop below would start a loop inside
    // the loop.
    if (m_polling) {
        LogInfo("[PQuickStartProcessPopup] match prepare while polling: ignored");
        return;
    }
    const SMatchStartData d = ReadMatchStart(in);
    CGameContext& ctx = QmCtx();
    ctx.matchKey = d.startValue;
    ctx.mySlotMark = d.startBytes[0];
    ctx.opponentSlotMark = d.startBytes[1];
    IQuickMatchHost& q = QuickMatchHost();
    if (d.peerDataRead) {
        const int z = q.LoadRecord(d.peerData);
        // A record that was not taken is only logged; the polling goes on and the engine's state
        // decides.
        if (z != 0)
            LogError("[PQuickStartProcessPopup] match record of %d bytes not taken (zlib %d)",
                     static_cast<int>(d.peerData.size()), z);
    }
    // A club league match counts on from the match it follows.
    if (m_room.info.clubLeagueMatching) {
        CClubManager_Client* clubs = CClubManager_Client::GetInstance();
        clubs->CountMatch(static_cast<std::int32_t>(d.startValue), static_cast<std::int32_t>(d.b));
        LogInfo("[PQuickStartProcessPopup] club match %u: count %ld", d.startValue,
                *clubs->m_matchCounters.Lookup(static_cast<std::int32_t>(d.startValue)));
    }
    LogInfo("[PQuickStartProcessPopup] match prepare %u: polling the engine", d.startValue);
    // The popup lives through the pump even when a notice closes it.
    ZRef<CPane> hold(this);
    m_polling = true;
    // Three things count as gone: this popup closed, another one registered in its place, or the
    // search reset.
    const int end = PollEngine(q, [this] { return m_closed || QmMgr().Popup() != this || !QmMgr().Searching(); });
    if (end == kPollGone) {
        // Closed or reset under the pump (notice 18): the engine's match
        // goes too.
        LogInfo("[PQuickStartProcessPopup] closed while polling: the engine's match is let go");
        q.Uninitialize();
    } else if (end == 2) {
        LogInfo("[PQuickStartProcessPopup] engine ready: the match runs");
        m_polling = false;
        q.PlayMatch();
        // The manager is reset only after PlayMatch returns, so the quick match counts as running
        // until then.
        QmMgr().Reset();
        CloseQuickStartPopup();
        LogInfo("[PQuickStartProcessPopup] match played: the quick match ends");
        return;
    } else if (end == 4) {
        LogInfo("[PQuickStartProcessPopup] engine state 4: 72");
        // The popup stays open in this case and only the server is told; what follows depends on
        // its next message.
        if (IClientConnection* c = GetClientConnection())
            c->SendMessage(kQmPeerFailed, nullptr, 0);
    } else {
        LogError("[PQuickStartProcessPopup] the engine was not ready in %u ms", q.PollDeadlineMs());
        m_polling = false;
        EndPoorConnection(true);
        return;
    }
    // Cleared for the ways out that have not returned above, so that a later match prepare can
    // poll again.
    m_polling = false;
}

void PQuickStartProcessPopup::OnMatchStart(CInPacket& in)
{
    // The bar may not exist, or may lack this child, so both are tested before the button is
    // enabled again.
    if (CMainBar* bar = CMainBar::Published())
        if (CPane* action = bar->GetChildByIndex(kBarAction))
            action->Enable(1);
    const SSoloGameStart d = ReadSoloGameStart(in);
    // The client keeps no match-making part keys: both are logged as 0.
    LogInfo("currentPartKey [%d] s_nMatchMakePrevPartKey [%d] sBanner[%s] ", 0, 0,
            platform::Utf16ToUtf8(d.banner).c_str());
    IQuickMatchHost& q = QuickMatchHost();
    q.SetPresentation(d.bandwidth, d.latency);
    // The local side's players for the match: the home side (the lower
    // numbered) keeps its away values, the other loses one where no card
    // holds it; then the away bonus of the free data.
    CGameContext& ctx = QmCtx();
    const bool lowerSide = ctx.IsMyGroupLower();
    // Both adjustments come before FillRecord below, so the record is built after them.
    ApplyAwayAdjustment(lowerSide);
    ApplyAwayBonus();
    LogInfo("[PQuickStartProcessPopup] pre-match adjustment as the %s side", lowerSide ? "lower" : "higher");
    // A league match the local user plays alone on his side (no direct
    // match, nobody on the side's second seat): the news board's effects
    // go on the side as the record's fill builds it.
    const int group = ctx.GetMyGroup();
    // The second seat is the group's first slot plus one, so slot 6 for group 1. The group is
    // tested first, since without one there is no seat to look at.
    const bool alone = ctx.directMatch == 0 && group != kNoGroup && !ctx.FindUserBySlot(std::uint8_t(group * 5 + 1));
    if (alone) {
        // Only installs the rule; it does its work while FillRecord builds the side.
        ctx.localSideRules = [](INSTANTTEAM& side) { ApplySideRules(side.Players); };
        LogInfo("[PQuickStartProcessPopup] the side plays alone: news effects on its players");
    }
    LogInfo("fillparmatch at teammgmt::ongamestart");
    q.FillRecord(d.banner);
    // Taken off right after the fill, so the rule does not carry over to later fills or matches.
    ctx.localSideRules = nullptr;
    q.InitUpdate();
    // The paired set-up (an automatic room of kind 2, both of its flags
    // set) whose opposing side's leader is the computer: the record goes
    // to the engine once more.
    if (ctx.IsAutoRoomKind2()) {
        const std::uint8_t paired = ctx.GetOpponentSlot();
        // Works back from the opposing seat to its group's leader: slot 7 lies in group 1, whose
        // leader sits on slot 5.
        const std::uint8_t leader = paired == kNoSlot ? kNoSlot : std::uint8_t(SlotGroup(paired) * 5);
        if (leader != kNoSlot && ctx.FindUserBySlot(leader) && ctx.IsCpuSlot(leader)) {
            LogInfo("[PQuickStartProcessPopup] paired set-up against the computer: the match again");
            q.RefillAndInitialize(d.banner);
        }
    }
    // Comes last, so the report follows the repeated set-up where there was one.
    q.SendRecordReport();
    LogInfo("[PQuickStartProcessPopup] match start: record reported (82)");
}

PQuickStartProcessPopup* OpenQuickStartProcessPopup()
{
    ZRef<PQuickStartProcessPopup> p = new PQuickStartProcessPopup();
    if (!p->Create()) {
        LogError("[PQuickStartProcessPopup] layout missing");
        return nullptr;
    }
    LogInfo("[PQuickStartProcessPopup] shown");
    // The popup can close itself while opening, for instance after the contract check, and the
    // caller then gets null. The pointer returned holds no reference of its own.
    return p->Closed() ? nullptr : p.get();
}

// The season schedule's current day entry: its kind (1 a cup day), then
// its index, round and group as message 84 carries them.
bool LeagueDayScheduleEntry(SScheduleEntry& e)
{
    CMyInfo* me = CMyInfo::GetInstance();
    // Needs both the user's info and the league context. Without them, or without an entry for the
    // current round, the answer is false and the caller's entry stays untouched.
    SScheduleDayEntry const* today = me && GetMyLeagueContext() ? me->GetItemEntry(me->GetCurrentRoundIndex()) : nullptr;
    if (!today)
        return false;
    e.first = today->kind;
    e.second = today->index;
    e.third = today->round;
    e.fourth = today->group;
    return true;
}

void RegisterQuickMatchScreens()
{
    // From here on the schedule entry comes from LeagueDayScheduleEntry, which
    // SendStartLeagueMatch needs for its request.
    SetScheduleEntrySource(&LeagueDayScheduleEntry);
    RegisterDialogOpener("quick-start process popup", [](SDialogRequest const&) { OpenQuickStartProcessPopup(); });
}
