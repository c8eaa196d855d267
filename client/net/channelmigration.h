#pragma once
// Moving the user to another channel server without a new login: the move
// request (message 6), the move answer with the new server's address, the
// re-login there (message 5, with a pending room), its answer, and the
// lobby entry data (message 11), after which the user returns to the screen
// kind the move started from.
#include "client/net/clientsocket.h"
#include "client/net/packet.h"

#include <cstdint>
#include <optional>
#include <string>

// Screen kinds to return to after a move.
enum EMoveReturnKind : std::int32_t {
    kReturnNone = 0,
    kReturnMultiPlayLobby = 1,
    kReturnLeaguePlay = 2,
    kReturnMakeTeam = 3,
    kReturnFellowship = 4,
    kReturnWorldCupPvpLobby = 5,
    kReturnWorldCupPveLobby = 6,
    kReturnWorldTourLobby = 7,
    kReturnClub = 8,
};

constexpr std::uint16_t kMoveRequestMessage = 6;
constexpr std::uint16_t kReloginMessage = 5;
constexpr std::uint16_t kLobbyEntryMessage = 11;
constexpr std::uint16_t kOfflineChecksumMessage = 154;
constexpr std::uint16_t kClubRefreshMessage = 259;
constexpr std::uint16_t kWeeklyLeaderCheckMessage = 280;
constexpr std::uint16_t kSafetyLockMessage = 144;
constexpr std::uint16_t kRoomCreateMessage = 52;
constexpr std::int16_t kMoveKindRecommended = -3;
constexpr std::int16_t kMoveKindFellowship = -4;
constexpr std::int16_t kMoveKindSafetyLock = -1;

// The 16-byte IPv4 address of the move answer, read field by field: u16
// family (little-endian), u16 port (big-endian), four address bytes, eight
// zero bytes. Only family 2 with a non-zero address and port is usable;
// anything else is nullopt (the unreachable-address path). Throws 38 when
// fewer than 16 bytes are left.
std::optional<ws::SOCKADDR_IN> ReadMoveAddress(CInPacket& in);

// The process-wide rooms a move carries to the new server, set by the room
// and invitation screens.
class CPane;

struct SPendingMatchRoom {
    bool pending = false;
    std::uint32_t room = 0;
    std::uint8_t options[3] = {};
    std::uint8_t furtherOption = 0;
    std::uint32_t value = 0;
    // What the world-cup PvP match messages note with the room.
    std::uint8_t flag = 0;
    std::uint32_t values[2] = {};
    std::uint32_t localUser = 0;
};
struct SPendingInvitationRoom {
    bool pending = false;
    std::uint32_t room = 0;
    std::uint16_t value = 0;
};
struct SMoveRooms {
    SPendingMatchRoom match;
    SPendingInvitationRoom invitation;
    std::int32_t currentRoom = -1;  // -1: not in a room
    std::int32_t currentSlot = -1;
};
SMoveRooms& MoveRooms();
// The channel a room's leave moves back to: the one the user was on when
// a found World Cup match or an invitation accepted from another channel
// moved it to another server (its id and a second value; -1 when none).
// Only the first such move records it, so a user moved on again still
// returns to the channel first left.
struct SPendingChannelMove {
    std::int32_t channel = -1;
    std::int32_t value = -1;
};
SPendingChannelMove& PendingChannelMove();
// Records the channel being left unless a move is pending already.
void RecordChannelLeft(std::uint32_t channel, std::uint32_t value);
// The room request fields of a pending match room, as the room creation
// (53) and the re-login carry them: u32 room, u8 1, option 3, option 1,
// option 2, the further option, u32 local address, u16 0, the password,
// u8 0, u32 room type, u32 first, u32 second.
void WriteMatchRoomRequest(CSendPacket& p, const SPendingMatchRoom& m, std::uint32_t localIPv4,
                           const std::u16string& password, std::uint32_t roomType, std::uint32_t first,
                           std::uint32_t second);

// What a move needs of the rest of the client. The defaults behave as if
// that part were absent.
class IChannelMigrationHost {
public:
    virtual ~IChannelMigrationHost() = default;
    virtual CClientSocket& Socket() { return *CClientSocket::GetInstance(); }
    virtual int Nation() { return 0; }
    virtual bool IsFeatureOn(int) { return false; }
    virtual std::u16string Localize(const std::u16string& text) { return text; }
    virtual void ShowMessage(const std::u16string& text) { (void)text; }
    virtual void Quit() {}
    virtual void Log(const std::string& line) { (void)line; }

    // The move request's choice of the return kind.
    virtual bool IsMultiPlayLobby(const CPane* pane) { return false; }
    virtual bool GameRoomFlag() { return false; }
    virtual bool InWorldCupPvpRoom() { return false; }
    virtual bool InWorldCupPveRoom() { return false; }
    virtual bool WorldTourValue() { return false; }
    virtual int WorldTourMode() { return 0; }
    // The user's own team: a user team record whose first value is `target`
    // and whose team flag is set.
    virtual bool IsOwnTeam(std::uint32_t target) { return false; }
    virtual std::uint32_t OwnTeamFirstValue() { return 0; }
    virtual bool HasTeamRecord() { return false; }
    virtual bool GameContextHasRoom() { return false; }
    // u32, u32 of the game context's current room record; nullopt when none.
    virtual std::optional<std::pair<std::uint32_t, std::uint32_t>> CurrentRoomRecord() { return std::nullopt; }
    // Clears the account safety lock's pending flag; true when it was set
    // on an enabled lock.
    virtual bool TakeSafetyLockPending() { return false; }
    // The user's server region, which the move request carries.
    virtual std::uint32_t UserRegion() { return 0; }
    virtual void SetMoving(bool moving) { (void)moving; }
    // The login screens' second command-line argument; never logged.
    virtual std::u16string LoginArgument() { return {}; }
    virtual std::uint32_t LocalIPv4() { return 0; }
    // The shared password of automatic rooms; never logged.
    virtual std::u16string AutoRoomPassword() { return u"vtaqnxkLpuowjsy"; }
    virtual void CloseMatchInvitation() {}

    // The re-login answer: the squad player records (u8 count read by the
    // caller; the records read here).
    virtual void ReadSquadPlayers(CInPacket& in, std::uint8_t count) { (void)in; (void)count; }

    // The lobby entry's first fields: the channel entered, its index and
    // its kind.
    virtual void SetCurrentChannel(std::uint32_t id, std::uint32_t index, std::uint16_t kind)
    {
        (void)id;
        (void)index;
        (void)kind;
    }
    // The lobby entry's e-Sports grade and room flag, after the kind.
    virtual void SetChannelValues(std::uint16_t eSportsGrade, std::uint8_t roomFlag)
    {
        (void)eSportsGrade;
        (void)roomFlag;
    }
    // The lobby entry sections owned elsewhere, in the message's order.
    virtual void ReadUserData(CInPacket& in) { (void)in; }
    virtual void ReadWorldCupData(CInPacket& in) { (void)in; }
    virtual void ReadSuperTournamentHistories(CInPacket& in) { (void)in; }
    virtual void ReadNewsBoard(CInPacket& in) { (void)in; }
    virtual void ReadDailyStamp(CInPacket& in) { (void)in; }
    virtual std::uint32_t LocalOfflineChecksum() { return 0; }
    virtual void SetServerTimeOffset(std::int64_t seconds) { (void)seconds; }
    virtual std::int64_t SecondsSince(const SYSTEMTIME& serverTime) { (void)serverTime; return 0; }
    virtual void SetClubValues(std::uint32_t a, std::uint32_t b, std::uint32_t c) { (void)a; (void)b; (void)c; }
    virtual void RefreshClubModel() {}
    virtual void SetClubLastValue(std::uint32_t v) { (void)v; }
    virtual void ReadWorldTourHistories(CInPacket& in) { (void)in; }
    // The world-tour formation records (switch 36), added to those held.
    virtual void ReadFormationRecords(CInPacket& in) { (void)in; }
    // The special-event manager asks for its state (its 298 {0}).
    virtual void RefreshSpecialEvent() {}
    virtual bool SinglePracticeRoomAsked() { return false; }
    virtual bool WeeklyLeaderCheckFails() { return false; }
    // The end of the lobby entry: sound effect 2, the team record's two
    // values, the item pool's refresh.
    virtual void AfterLobbyEntry() {}

    // Screen switches.
    virtual void SwitchToTeamSelection() {}
    virtual void SwitchToKind(int kind) { (void)kind; }
    virtual void SwitchToWorldTour(int mode) { (void)mode; }
    // Marks the game context's room flag and shows the waiting room.
    virtual void SwitchToWaitingRoom() {}
    virtual void UpdateMainScreen() {}
};

class CChannelMigration {
public:
    static CChannelMigration* GetInstance();
    void SetHost(IChannelMigrationHost* host);

    void SetReturnTarget(const CPane* pane, std::int16_t kind, std::uint32_t target, std::uint32_t returnValue,
                         std::uint8_t flag);
    // Runs first in every SetReturnTarget, before the move is asked for
    // (the cash manager takes the agent's balance there); null: nothing.
    static void SetBeforeMoveAction(void (*action)());
    int OnMoveResult(CInPacket& packet);
    int OnLoginResult(CInPacket& packet);
    int OnChannelList(CInPacket& packet);
    void ClearMigrationToken() { m_moveToken = 0; }

    // Registers the three handlers with the connection.
    void Register(CClientSocket& socket);

    std::uint32_t GetMoveToken() const { return m_moveToken; }
    std::int32_t GetReturnKind() const { return m_returnKind; }
    std::uint32_t GetReturnValue() const { return m_returnValue; }
    void SetCameFromTeamSelection(bool v) { m_cameFromTeamSelection = v ? 1 : 0; }
    std::uint32_t GetCameFromTeamSelection() const { return m_cameFromTeamSelection; }
    // Tests: back to the state of a fresh start.
    void Reset();

private:
    void MoveToRecommended();
    void SendRelogin();

    std::uint32_t m_moveToken = 0;
    std::int32_t m_returnKind = kReturnNone;
    std::uint32_t m_returnValue = 0;
    std::uint32_t m_cameFromTeamSelection = 0;
    IChannelMigrationHost* m_host = nullptr;
};
