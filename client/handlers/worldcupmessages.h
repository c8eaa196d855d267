#pragma once
// The server's messages of the world-cup mode (its data, results, PvP
// matchmaking and invitations), the world tour (connection, season results,
// pre-season) and the super tournament and ultimate match. They fill the
// world-cup data, set the game context up for a PvP match, create the
// private match room or move to the opponent's server, and open the result
// popups. None consumes its message.
#include "client/handlers/purchasemessages.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

class CClientSocket;
class CInPacket;
class CSendPacket;

constexpr std::uint16_t kUltimateMatchResultMessage = 146;
constexpr std::uint16_t kWorldCupPvpMatchMessage = 196;
constexpr std::uint16_t kWorldCupPvpInviteMessage = 198;
constexpr std::uint16_t kWorldCupPvpInviteAcceptedMessage = 199;
constexpr std::uint16_t kWorldCupDataMessage = 204;
constexpr std::uint16_t kWorldCupResultMessage = 205;
constexpr std::uint16_t kWorldCupPvpResultMessage = 206;
constexpr std::uint16_t kWorldCupLevelUpRewardMessage = 207;
constexpr std::uint16_t kSuperTournamentStateMessage = 212;
constexpr std::uint16_t kWorldTourBlessMessage = 216;
constexpr std::uint16_t kWorldTourConnectMessage = 266;
constexpr std::uint16_t kWorldTourSeasonResultMessage = 268;
constexpr std::uint16_t kWorldTourPreSeasonEndMessage = 280;
constexpr std::uint16_t kPreSeasonEventMatchWinMessage = 281;
// Requests: the room creation and the answer to an invitation.
constexpr std::uint16_t kRoomCreateRequest = 53;
constexpr std::uint16_t kPvpInviteAnswerRequest = 172;

// The invitation dialog's answers (its buttons 8 "확인" and 9 "경기 취소";
// the countdown's end answers 8) and kinds.
constexpr int kInviteAccept = 8, kInviteDecline = 9;
constexpr int kInviteKindInvited = 1, kInviteKindRefused = 2, kInviteKindWaiting = 14;
// The pre-season's end code of message 280.
constexpr std::uint32_t kPreSeasonEndCode = 40;
// Feature switch of the pre-season and the world-tour stage that opens it.
constexpr int kPreSeasonFeature = 51;
constexpr std::int32_t kPreSeasonStage = 3;

// The two world-cup PvP values: the first for invitations shown from the
// lobby (with its 16-bit companion), the second for invitations received.
// The PvP-waiting flag is set by the PvP lobby while it waits for a match;
// the cancel flag while an invitation may be withdrawn.
struct SWorldCupPvpState
{
    std::uint32_t lobbyValue = 0;
    std::uint16_t lobbyCompanion = 0;
    std::uint32_t receivedValue = 0;
    bool waiting = false;
    bool cancelled = false;
};
SWorldCupPvpState& WorldCupPvpState();

// The process-wide flags of the World Cup mode: the user is inside a World
// Cup lobby (set by the lobbies, cleared on leaving them and by the manager
// selection); a found match's notice may close.
struct SWorldCupModeFlags {
    bool inWorldCupMode = false;
    bool inviteCloseAllowed = false;
};
SWorldCupModeFlags& WorldCupModeFlags();

// The world tour's status and data live in the session (CMyInfo's team
// record and m_worldTour); 118, 274 and 277 are its own steps.
constexpr std::uint16_t kWorldTourStatusMessage = 118;
constexpr std::uint16_t kWorldTourDormantMessage = 274;
constexpr std::uint16_t kWorldCupStatusValueMessage = 209;
constexpr std::uint16_t kWorldTourResetMessage = 277;

// What these handlers reach of the modes and screens built apart. The
// defaults send through the connection, show the message boxes, switch the
// main screens, move servers through the channel migration, and only log
// the dialogs and popups.
class IWorldCupUi
{
public:
    virtual ~IWorldCupUi() = default;
    virtual void ShowMessage(const std::u16string& text);
    virtual void Send(const CSendPacket& packet);
    virtual bool IsFeatureOn(int feature);
    virtual std::uint32_t LocalUserNumber();
    virtual std::uint32_t LocalIPv4();
    // u32, u32 of the game context's current room record; nullopt when none.
    virtual std::optional<std::pair<std::uint32_t, std::uint32_t>> CurrentRoomRecord();
    // Moves to the server of the user `target`, to come back to the main
    // screen with the return value.
    virtual void MoveToServerOf(std::uint32_t target, std::uint32_t returnValue);
    // The channel the user is on (id, index), as the lobby entry set it.
    virtual std::pair<std::uint32_t, std::uint32_t> CurrentChannel();
    virtual SYSTEMTIME ServerTime();
    // Opens a popup, switches a screen, refreshes the main bar, resets or
    // sets up the game context (by name, with its values).
    virtual void Do(const SDialogRequest& request);
    // A modal dialog; the code it ended with.
    virtual int RunModal(const SDialogRequest& request);
};
// Null restores the default.
void SetWorldCupUi(IWorldCupUi* ui);
// The default Do opens a popup of that name through its registered opener
// (the screens that own the popup register it); unregistered names are
// logged.
void RegisterWorldCupOpener(std::string const& name, std::function<void(SDialogRequest const&)> open);
// The default RunModal runs a dialog of that name through its registered
// runner; unregistered names are logged and answer 0.
void RegisterWorldCupModal(std::string const& name, std::function<int(SDialogRequest const&)> run);

int OnUltimateMatchResult(CInPacket& in);
int OnWorldCupPvpMatch(CInPacket& in);
int OnWorldCupPvpInvite(CInPacket& in);
int OnWorldCupPvpInviteAccepted(CInPacket& in);
int OnWorldCupData(CInPacket& in);
int OnWorldCupResult(CInPacket& in);
int OnWorldCupPvpResult(CInPacket& in);
int OnWorldCupLevelUpReward(CInPacket& in);
int OnSuperTournamentState(CInPacket& in);
int OnWorldTourBless(CInPacket& in);
int OnWorldTourConnect(CInPacket& in);
int OnWorldTourSeasonResult(CInPacket& in);
// 118: the raw status (a short body keeps the old); 274: u32 dormant
// matches left; 277: the season reset.
int OnWorldTourStatus(CInPacket& in);
int OnWorldTourDormant(CInPacket& in);
int OnWorldTourReset(CInPacket& in);
int OnWorldTourPreSeasonEnd(CInPacket& in);
int OnPreSeasonEventMatchWin(CInPacket& in);

// Message 46's invitation: the PvP invitation dialog (kind 1, the lobby
// value) run modally; accepting switches to the PvP room, declining sends
// the refusal.
void ShowPvpInviteDialog();

void RegisterWorldCupMessageHandlers(CClientSocket& socket);
