/*
 * Moves the client from one server connection to another and settles which screen it lands on.
 * SetReturnTarget sends the move request and keeps a token and a return kind; OnMoveResult
 * connects to the address in the answer and has SendRelogin present the token there. OnLoginResult
 * and OnChannelList then read what the new server sends, the latter choosing the screen. The steps
 * share the singleton's token and return fields and the MoveRooms record, so each depends on what
 * the earlier ones left there.
 */
#include "client/net/channelmigration.h"

#include "client/net/connecttext.h"

#include <cstring>

namespace {

const char16_t kRecommendedText[] = u"원래 서버로 돌아갈 수 없어서\n추천 서버로 접속합니다.";
const char16_t kMigrateFailedText[] =
    u"Failed to migrate to a channel, please make sure your network is working fine and your firewall is not "
    u"blocking this appliction to connect more than one server. We recommend you to shut down the firewall and try "
    u"again, if you're using one.";
const char16_t kArrivalErrorText[] = u"서버 접속 도중 오류가 발생하였습니다. 잠시 후 다시 시도하여 주세요";
const char16_t kSinglePracticeTitle[] = u"싱글연습방";

void WriteText(CSendPacket& p, const std::u16string& text) { p.WriteString(text.data(), text.size()); }

// Stands in while no host is set, so the methods below can use a host without testing for null.
IChannelMigrationHost& DefaultHost()
{
    static IChannelMigrationHost host;
    return host;
}

}  // namespace

SMoveRooms& MoveRooms()
{
    static SMoveRooms rooms;
    return rooms;
}

SPendingChannelMove& PendingChannelMove()
{
    static SPendingChannelMove move;
    return move;
}

// Keeps the first channel recorded: after (5, 9) a call with (7, 1) changes nothing until the
// channel is -1 again. A channel of 0xFFFFFFFF casts to -1 and so leaves the slot open.
void RecordChannelLeft(std::uint32_t channel, std::uint32_t value)
{
    SPendingChannelMove& move = PendingChannelMove();
    if (move.channel == -1)
        move = {static_cast<std::int32_t>(channel), static_cast<std::int32_t>(value)};
}

// Takes 16 bytes from the packet even when the result is empty, so later reads stay aligned. The
// family is little-endian and the port big-endian: 02 00 1C 2F gives family 2 and port 0x1C2F,
// 7215. The last eight bytes are ignored.
std::optional<ws::SOCKADDR_IN> ReadMoveAddress(CInPacket& in)
{
    std::uint8_t raw[16];
    in.ReadBytes(raw, sizeof raw);
    const std::uint16_t family = static_cast<std::uint16_t>(raw[0] | (raw[1] << 8));
    const std::uint16_t port = static_cast<std::uint16_t>((raw[2] << 8) | raw[3]);
    std::uint32_t address = 0;  // in network order, as the address structure keeps it
    std::memcpy(&address, raw + 4, 4);
    if (family != ws::AF_INET || port == 0 || address == 0) return std::nullopt;
    ws::SOCKADDR_IN a{};
    a.sin_family = ws::AF_INET;
    a.sin_port = ws::HostToNet16(port);
    a.sin_addr = address;
    return a;
}

CChannelMigration* CChannelMigration::GetInstance()
{
    static CChannelMigration instance;
    return &instance;
}

void CChannelMigration::SetHost(IChannelMigrationHost* host) { m_host = host; }

// Clears the move's own fields only; the host, MoveRooms and PendingChannelMove keep their
// contents.
void CChannelMigration::Reset()
{
    m_moveToken = 0;
    m_returnKind = kReturnNone;
    m_returnValue = 0;
    m_cameFromTeamSelection = 0;
}

// The handlers capture this object, so it has to outlive their registration; the static instance
// from GetInstance does.
void CChannelMigration::Register(CClientSocket& socket)
{
    socket.SetServerMoveHandler(kMoveRequestMessage, [this](CInPacket& p) { return OnMoveResult(p); });
    socket.SetServerMoveHandler(kReloginMessage, [this](CInPacket& p) { return OnLoginResult(p); });
    socket.SetServerMoveHandler(kLobbyEntryMessage, [this](CInPacket& p) { return OnChannelList(p); });
}

namespace {
// One action for the whole process rather than one for each object. It runs at the start of every
// SetReturnTarget, also when MoveToRecommended makes the call; null means none.
void (*g_beforeMove)() = nullptr;
} // namespace

void CChannelMigration::SetBeforeMoveAction(void (*action)()) { g_beforeMove = action; }

void CChannelMigration::SetReturnTarget(const CPane* pane, std::int16_t kind, std::uint32_t target,
                                        std::uint32_t returnValue, std::uint8_t flag)
{
    if (g_beforeMove)
        g_beforeMove();
    IChannelMigrationHost& h = m_host ? *m_host : DefaultHost();
    // A kind already settled is kept, so a second request within the same move still returns to
    // where the first one started. The tests run in order and the first match wins; if none
    // matches, the kind stays kReturnNone and OnChannelList decides.
    if (m_returnKind == kReturnNone) {
        if (kind == kMoveKindFellowship)
            m_returnKind = kReturnFellowship;
        else if (h.InWorldCupPvpRoom())
            m_returnKind = kReturnWorldCupPvpLobby;
        else if (h.InWorldCupPveRoom())
            m_returnKind = kReturnWorldCupPveLobby;
        else if (h.WorldTourValue())
            m_returnKind = kReturnWorldTourLobby;
        else if (h.IsMultiPlayLobby(pane) || h.GameRoomFlag())
            m_returnKind = kReturnMultiPlayLobby;
        else if (h.IsOwnTeam(target))
            m_returnKind = kReturnLeaguePlay;
    }
    m_returnValue = returnValue;
    // The cash billing bridge has no counterpart on this platform: nothing
    // to close.
    if (kind == kMoveKindSafetyLock && h.TakeSafetyLockPending()) {
        CSendPacket lock(kSafetyLockMessage);
        lock.WriteU8(4);
        h.Socket().SendPacket(lock);
    }
    CSendPacket p(kMoveRequestMessage);
    p.WriteU32(target);
    p.WriteU32(h.UserRegion());
    p.WriteU16(static_cast<std::uint16_t>(kind));
    WriteText(p, h.LoginArgument());
    p.WriteU8(flag);
    CClientSocket& socket = h.Socket();
    socket.SendPacket(p);
    // Read after the request has gone out and kept here, because SendRelogin writes it on a
    // different connection.
    m_moveToken = socket.GetSendSeed();
    h.SetMoving(true);
    h.Log("[CChannelMigration] move requested, kind " + std::to_string(kind) + ", return kind " +
          std::to_string(m_returnKind));
}

void CChannelMigration::MoveToRecommended()
{
    IChannelMigrationHost& h = m_host ? *m_host : DefaultHost();
    // Passes the stored return value back in, since SetReturnTarget overwrites that field on each
    // call.
    SetReturnTarget(nullptr, kMoveKindRecommended, h.OwnTeamFirstValue(), m_returnValue, 0);
    h.ShowMessage(h.Localize(kRecommendedText));
}

int CChannelMigration::OnMoveResult(CInPacket& packet)
{
    IChannelMigrationHost& h = m_host ? *m_host : DefaultHost();
    // Cleared before any branch; the paths through MoveToRecommended set it again with their new
    // request.
    h.SetMoving(false);
    const std::uint8_t ok = packet.ReadU8();
    const bool inRoom = MoveRooms().currentRoom != -1;
    if (ok) {
        const std::optional<ws::SOCKADDR_IN> address = ReadMoveAddress(packet);
        CClientSocket& socket = h.Socket();
        // Has to be read before ConnectSvr is tried, as the fallback below reconnects to this
        // address.
        const ws::SOCKADDR_IN previous = socket.GetPeerAddress();
        // An unusable address skips the connection attempt and takes the same failure path as a
        // server that cannot be reached.
        if (address && socket.ConnectSvr(&*address)) {
            SendRelogin();
            return 0;
        }
        h.Log("[CChannelMigration] cannot reach the new server");
        // The attempt closed the connection to the server we were on; the
        // request for a recommended server needs a connection to go out
        // on, so it goes to that server again. Without one the move ends
        // as an unreachable one.
        if (inRoom && socket.ConnectSvr(&previous)) {
            MoveToRecommended();
            return 0;
        }
        m_moveToken = 0;
        h.ShowMessage(h.Localize(h.Nation() == 1 ? kMigrateFailedText : kCannotConnectText));
        socket.Close();
        h.Quit();
        return 0;
    }
    // With the fellowship kind dropped, a retry through MoveToRecommended works the return kind
    // out afresh; other kinds survive the refusal.
    if (m_returnKind == kReturnFellowship) m_returnKind = kReturnNone;
    const std::uint8_t retry = packet.ReadU8();
    if (inRoom && retry) {
        MoveToRecommended();
        return 0;
    }
    h.CloseMatchInvitation();
    m_moveToken = 0;
    const std::u16string text = packet.ReadString().c_str();
    h.ShowMessage(text);
    return 0;
}

// The order of the writes is the message layout. Options 0, 1, 2 go out as 2, 0, 1, so {a, b, c}
// is sent as c, a, b.
void WriteMatchRoomRequest(CSendPacket& p, const SPendingMatchRoom& m, std::uint32_t localIPv4,
                           const std::u16string& password, std::uint32_t roomType, std::uint32_t first,
                           std::uint32_t second)
{
    p.WriteU32(m.room);
    p.WriteU8(1);
    p.WriteU8(m.options[2]);
    p.WriteU8(m.options[0]);
    p.WriteU8(m.options[1]);
    p.WriteU8(m.furtherOption);
    p.WriteU32(localIPv4);
    p.WriteU16(0);
    WriteText(p, password);
    p.WriteU8(0);
    p.WriteU32(roomType);
    p.WriteU32(first);
    p.WriteU32(second);
}

void CChannelMigration::SendRelogin()
{
    IChannelMigrationHost& h = m_host ? *m_host : DefaultHost();
    SMoveRooms& rooms = MoveRooms();
    // Remembered now because the record is emptied once written, while the room reset further down
    // still needs to know.
    const bool matchRoom = rooms.match.pending;
    CSendPacket p(kReloginMessage);
    p.WriteU32(h.Socket().GetUserSerial());
    WriteText(p, h.LoginArgument());
    p.WriteU32(m_moveToken);
    // A pending match room goes before an invitation, which then stays pending. With neither, the
    // packet ends after the token.
    if (rooms.match.pending) {
        const auto record = h.CurrentRoomRecord();
        WriteMatchRoomRequest(p, rooms.match, h.LocalIPv4(), h.AutoRoomPassword(), rooms.match.value,
                              record ? record->first : 0, record ? record->second : 0);
        rooms.match = {};
    } else if (rooms.invitation.pending) {
        // Same field layout as WriteMatchRoomRequest, with fixed values for the options and the
        // invitation's value in the 16-bit field; a change to one layout concerns both.
        p.WriteU32(rooms.invitation.room);
        for (std::uint8_t b : {0, 255, 0, 0, 77}) p.WriteU8(b);
        p.WriteU32(h.LocalIPv4());
        p.WriteU16(rooms.invitation.value);
        WriteText(p, h.AutoRoomPassword());
        p.WriteU8(0);
        p.WriteU32(8);
        p.WriteU32(0);
        p.WriteU32(0);
        rooms.invitation = {};
    }
    // Forgetting the room makes inRoom false in OnMoveResult, which turns off the fallback to a
    // recommended server.
    if (!matchRoom && !h.GameContextHasRoom()) {
        rooms.currentRoom = -1;
        rooms.currentSlot = -1;
    }
    h.Socket().SendPacket(p);
    h.Log("[CChannelMigration] re-login sent");
}

int CChannelMigration::OnLoginResult(CInPacket& packet)
{
    IChannelMigrationHost& h = m_host ? *m_host : DefaultHost();
    const std::uint8_t code = packet.ReadU8();
    h.Log("[CChannelMigration] re-login result " + std::to_string(code));
    if (code != 0)
        return 1;
    const std::uint8_t count = packet.ReadU8();
    h.ReadSquadPlayers(packet, count);
    m_moveToken = 0;
    // The return value is not cleared here, because OnChannelList still tests it.
    if (m_returnValue) h.SwitchToTeamSelection();
    m_returnKind = kReturnNone;
    return 0;
}

// The packet is read strictly in sequence, so values nobody uses are still read to reach the next
// field. The feature tests must agree with what the sender included, or every later read shifts.
int CChannelMigration::OnChannelList(CInPacket& packet)
{
    IChannelMigrationHost& h = m_host ? *m_host : DefaultHost();
    CClientSocket& socket = h.Socket();
    const std::uint32_t channel = packet.ReadU32();
    const std::uint32_t second = packet.ReadU32();
    const std::uint16_t channelKind = packet.ReadU16();
    h.SetCurrentChannel(channel, second, channelKind);
    const std::uint16_t eSportsGrade = packet.ReadU16();
    const std::uint8_t roomFlag = packet.ReadU8();
    h.SetChannelValues(eSportsGrade, roomFlag);
    h.ReadUserData(packet);
    h.ReadWorldCupData(packet);
    h.ReadSuperTournamentHistories(packet);
    h.ReadNewsBoard(packet);
    packet.ReadU8();
    for (int i = 0; i < 5; ++i) packet.ReadU32();
    if (h.IsFeatureOn(21))
        for (int i = 0; i < 9; ++i) packet.ReadString();
    ReadSystemTime(packet);
    for (int i = 0; i < 4; ++i) packet.ReadU32();
    h.ReadDailyStamp(packet);
    const std::uint32_t serverChecksum = packet.ReadU32();
    const std::uint32_t localChecksum = h.LocalOfflineChecksum();
    // The local checksum is sent only when the two differ.
    if (serverChecksum != localChecksum) {
        CSendPacket p(kOfflineChecksumMessage);
        p.WriteU32(localChecksum);
        socket.SendPacket(p);
    }
    h.SetServerTimeOffset(h.SecondsSince(ReadSystemTime(packet)));
    if (h.IsFeatureOn(26)) {
        const std::uint32_t a = packet.ReadU32(), b = packet.ReadU32(), c = packet.ReadU32();
        h.SetClubValues(a, b, c);
        // Needs b other than all ones and a positive when taken as signed: a = 0 or a = 0x80000000
        // sends nothing.
        if (b != 0xFFFFFFFFu && static_cast<std::int32_t>(a) > 0) {
            socket.SendPacket(CSendPacket(kClubRefreshMessage));
            h.RefreshClubModel();
        }
        h.SetClubLastValue(packet.ReadU32());
    }
    h.ReadWorldTourHistories(packet);
    if (h.IsFeatureOn(36))
        h.ReadFormationRecords(packet);
    h.RefreshSpecialEvent();
    m_moveToken = 0;
    // The kind the entry returns to, as settled below.
    int settled = m_returnKind;
    if (m_returnValue) {
        const int mode = h.WorldTourMode();
        if (mode == 1 || mode == 2) {
            h.SwitchToWorldTour(mode);
        } else if (!h.SinglePracticeRoomAsked()) {
            int kind = m_returnKind;
            // A second value of 7 overrides any kind but the world tour lobby.
            if (kind != kReturnWorldTourLobby && second == 7) kind = kReturnFellowship;
            bool stay = false;
            if (kind == kReturnNone) {
                if (h.HasTeamRecord())
                    kind = kReturnLeaguePlay;
                else if (m_cameFromTeamSelection == 1)
                    kind = kReturnMakeTeam;
                else {
                    h.ShowMessage(h.Localize(kArrivalErrorText));
                    stay = true;
                }
            }
            if (!stay) {
                // Applied last, so it replaces even the fellowship choice: no kind, second value 7
                // and feature 27 on ends as kReturnClub. Only kReturnMakeTeam is exempt.
                if (h.IsFeatureOn(27) && kind != kReturnMakeTeam) kind = kReturnClub;
                settled = kind;
                h.Log("[CChannelMigration] arrival, kind " + std::to_string(kind));
                h.SwitchToKind(kind);
            }
        } else {
            // The waiting room is opened right after the request, without waiting for the server's
            // answer.
            CSendPacket p(kRoomCreateMessage);
            WriteText(p, h.Localize(kSinglePracticeTitle));
            WriteText(p, u"");
            for (int i = 0; i < 4; ++i) p.WriteU8(0);
            p.WriteU32(h.LocalIPv4());
            p.WriteU8(3);
            p.WriteU16(0);
            p.WriteU8(9);
            socket.SendPacket(p);
            h.SwitchToWaitingRoom();
        }
        // Cleared once used, so a later lobby entry without a new move only refreshes the main
        // screen.
        m_returnValue = 0;
    } else {
        h.UpdateMainScreen();
    }
    m_returnKind = kReturnNone;
    m_cameFromTeamSelection = 0;
    h.Log("[CChannelMigration] lobby entry read, return kind " + std::to_string(settled));
    if (h.IsFeatureOn(35) && h.WeeklyLeaderCheckFails()) {
        CSendPacket p(kWeeklyLeaderCheckMessage);
        p.WriteU8(1);
        socket.SendPacket(p);
    }
    h.AfterLobbyEntry();
    return 0;
}
