#pragma once
// The server's messages that change the user's own team and league grade,
// start a quick match, take the user out of a room, tell of a peer that left
// the match and bring the offline-results definitions. Each handler reads
// its message, updates the user state and the game context, and asks the
// screens (through ITeamMessageUi) for what they show. None consumes its
// message.
#include <cstdint>
#include <string>

class CClientSocket;
class CInPacket;
class CSendPacket;
struct SUserTeamRecord;

constexpr std::uint16_t kPeerDisconnectMessage = 17;
constexpr std::uint16_t kSwapSlotsMessage = 47;
constexpr std::uint16_t kLeaveRoomMessage = 63;
constexpr std::uint16_t kQuickMatchAnswerMessage = 78;
constexpr std::uint16_t kQuickMatchRequestMessage = 76;
constexpr std::uint16_t kQuickMatchReply = 46;
constexpr int kQuickMatchTimeoutMs = 600000;
constexpr std::uint16_t kTeamChangeMessage = 103;
constexpr std::uint16_t kDreamTeamCouponMessage = 104;
constexpr std::uint16_t kNewLeagueResultMessage = 119;
constexpr std::uint16_t kLeagueGradeChangeMessage = 126;
constexpr std::uint16_t kOfflineResultMessage = 184;
constexpr std::uint16_t kWeeklyLeaderRewardMessage = 281;
constexpr std::uint16_t kFormationRecordsMessage = 335;
constexpr std::uint16_t kMyTeamUpdateMessage = 136;
// The user's own team data again (the league context record); sent empty
// it only tells the screens that the squad changed.
constexpr std::uint16_t kOwnTeamDataMessage = 116;
constexpr std::uint16_t kTeamCounterMessage = 170;
// A byte of state bits the server ORs into the user's (never clears).
constexpr std::uint16_t kServerFlagsMessage = 125;

// The game-context state in which message 47 swaps slots.
constexpr int kSlotSwapState = 6;

// Feature switches these handlers test.
constexpr int kPortalFeature = 21;
constexpr int kClubScreenFeature = 27;
constexpr int kWeeklyLeaderFeature = 35;
constexpr int kQuickStartPopupFeature = 38;
constexpr int kShareFeature = 48;
constexpr int kFormationRecordsFeature = 36;

// Share kinds of the portal share popup.
constexpr int kShareMovedTeam = 6;
constexpr int kShareNewManager = 0;

enum class EGradePopup
{
    Up,
    Down,
};

// How the local user's room record is rebuilt after message 136.
enum class ELocalUserBuild
{
    Plain,
    WorldCup,
    Tournament,
};

enum class EMainView
{
    League,
    Club,
};

// What these handlers reach of screens and subsystems that live elsewhere.
// The default shows the client's message boxes, sends through the client's
// connection, answers from the feature map and the user state, and logs
// what a screen not built yet would do.
class ITeamMessageUi
{
public:
    virtual ~ITeamMessageUi() = default;
    virtual void ShowMessage(const std::u16string& text);
    virtual void ShowModelessMessage(const std::u16string& text);
    // A two-button box; true when the confirm button ended it.
    virtual bool AskTwoButtons(const std::u16string& text, const std::u16string& confirm,
                               const std::u16string& other);
    virtual void Send(const CSendPacket& packet);
    // The main screen's send-and-wait.
    virtual void SendAndWait(const CSendPacket& packet, int replyId, int timeoutMs);
    virtual bool IsFeatureOn(int feature);
    virtual bool HasPortalAccount();
    virtual void ShowPortalShare(int kind, const std::u16string& first, const std::u16string& second,
                                 const std::u16string& third);
    // The engine's match factory, told that a peer left.
    virtual void NotifyPeerDisconnect(std::uint32_t type, std::uint32_t index);
    virtual int GameContextState();
    // The current room screen's leave operation.
    virtual void LeaveRoomScreen();
    // The own team: its id, its re-reading from the rest of the message
    // (throws 0xE8001003 when it fails its check), the league grade.
    virtual std::int32_t OwnTeamId();
    virtual void ReadOwnTeam(CInPacket& in);
    virtual void SetOwnTeamGrade(std::uint8_t grade);
    virtual void OpenGradePopup(EGradePopup popup);
    // The value the make-team screens set and test.
    virtual void ClearMakeTeamMarker();
    virtual void SwitchMainView(EMainView view);
    // Quick match: the quick-start popup, the checks before a league match
    // and the cancel.
    virtual void OpenQuickStartPopup();
    virtual bool IsLeagueScreen();
    virtual int CheckExpiringContracts();
    virtual bool ScheduleDay(std::int32_t& day, std::int32_t& days);
    virtual bool SimulationFlag();
    virtual void StartMatchSimulation(int mode);
    virtual bool HasOwnMatchOnDay(std::int32_t day);
    virtual void CancelQuickStart();
    virtual std::uint32_t LocalIPv4();
    // The local user's own team record (profile and players): the user
    // state's by default; null leaves the message unread.
    virtual SUserTeamRecord* LocalUserRecord();
    // The game context's mode and its extra flag, and the rebuild of the
    // local user's room record from the own team.
    virtual int GameContextMode();
    virtual bool GameContextExtraFlag();
    virtual void RebuildLocalUser(ELocalUserBuild build);
};
// Null restores the default.
void SetTeamMessageUi(ITeamMessageUi* ui);

// The three texts that tell of a manager taking a team, and their share kind.
struct STeamTakenTexts
{
    int shareKind = 0;
    std::u16string texts[3];
};
STeamTakenTexts BuildTeamTakenTexts(bool hadTeam, const std::u16string& nickname, const std::u16string& team);

// Message 17 (both dispatchers): u32 type, u32 index.
int OnPeerDisconnect(CInPacket& in);
// Message 47 (in-match dispatcher): u8 slot a, u8 slot b.
int OnSwapSlotsInMatch(CInPacket& in);
// Message 63: u8 flag, string.
int OnLeaveRoom(CInPacket& in);
// Message 78: u8 mode, u8 result, on failure a string.
int OnQuickMatchStart(CInPacket& in);
// Message 103: u8 result, then the own team.
int OnTeamChange(CInPacket& in);
// Message 104: u8 result, then the own team.
int OnDreamTeamCoupon(CInPacket& in);
// Message 119: u8 result, u8, u8, u32 team id, then the own team.
int OnNewLeagueResult(CInPacket& in);
// Message 126: u8 new grade, u8 kind.
int OnLeagueGradeChange(CInPacket& in);
// Message 184 (both dispatchers): a compressed section holding the
// definition text.
int OnOfflineGameResult(CInPacket& in);
// Message 335: u32 n, n world-tour formation records; only with feature 36
// (else the body stays unread).
int OnFormationRecords(CInPacket& in);

// Message 136: the profile block, u8 n, n players (short form).
int OnMyTeamUpdate(CInPacket& in);
// Message 116: the user's own team as the server holds it (the league
// context with its closing byte), read into the user state; a team record
// that fails its check throws ZException 0xE8001003.
int OnOwnTeamData(CInPacket& in);
// Message 170: u16, the profile's second u16 value.
int OnTeamCounterUpdate(CInPacket& in);
int OnServerFlags(CInPacket& in);
// The room-record rebuild message 136 asks for in a game-context mode.
ELocalUserBuild LocalUserBuildFor(int mode, bool extraFlag);

void RegisterTeamHandlers(CClientSocket& socket);
