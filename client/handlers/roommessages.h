#pragma once
// The server's messages about rooms, other users and the user's team
// record: presence (19) and results (23) of other users in the
// user-information cache, the answer to entering a room (46), a user
// leaving a one-to-one mode room (48), and the team record's player list
// (117), trade data (167) and plain values (243, 244).
#include "client/handlers/purchasemessages.h"

#include <cstdint>
#include <string>

class CClientSocket;
class CInPacket;

// What these handlers ask of modes and screens built apart. The defaults
// answer as when none of those modes is running, show the message boxes
// and only log the dialogs and screen switches.
class IRoomUi
{
public:
    virtual ~IRoomUi() = default;
    virtual void ShowMessage(const std::u16string& text);
    // The world-cup PvP invitation waiting for an answer: 0 none, else the
    // context's invitation kind (1 or 2).
    virtual int PendingPvpInvitation();
    virtual void ClearPendingPvpInvitation();
    // The super-tournament histories' latest value.
    virtual std::uint32_t SuperTournamentLatest();
    // The special-event manager's state and the context's event flag.
    virtual int SpecialEventState();
    virtual bool SpecialEventFlag();
    // Quick start (feature 37) reports active.
    virtual bool IsQuickStartActive();
    virtual bool IsSuperTournamentRoom();
    virtual bool IsSpecialEventRoom();
    // A world-cup PvP invitation dialog or a super-tournament matching
    // popup is open.
    virtual bool IsInviteOrMatchingPopupOpen();
    // The main screen is a match result screen; the team management screen.
    virtual bool IsResultScreenUp();
    virtual bool IsTeamScreenUp();
    virtual void ClearPendingLeave();
    // Opens a dialog, switches a screen or hands values to a manager
    // (by name, with its values).
    virtual void Do(const SDialogRequest& request);
    // A modal dialog; the code it ended with.
    virtual int RunModal(const SDialogRequest& request);
};
// Null restores the default.
void SetRoomUi(IRoomUi* ui);

// The text of a room error code; codes without one (0 and above 16)
// give the cannot-enter text with the code in brackets.
std::u16string JoinRoomErrorText(std::uint32_t code);
// The code that is a world-cup conflict rather than an error.
constexpr std::uint32_t kWorldCupConflictCode = 14;
// The room kind of the co-op rooms that the room answer switches to.
constexpr std::uint8_t kCoopRoomKind = 7;
// The dialog answers that act: 6 accepts the invitation shown for code 14,
// 10 leaves the room after the opponent left.
constexpr int kAcceptInvitation = 6, kLeaveAfterOpponent = 10;

int OnUserPresence(CInPacket& in);
int OnUserStatusBlock(CInPacket& in);
int OnJoinRoomResult(CInPacket& in);
int OnRoomUserUpdate(CInPacket& in);
int OnTeamRecordList(CInPacket& in);
int OnTradeUpdate(CInPacket& in);
int OnTeamValues4(CInPacket& in);
int OnTeamValues8(CInPacket& in);
// 245 and 246: the unopened W cards' and 2010 season cards' counts.
int OnWCardCounts(CInPacket& in);
int OnSeasonCardCounts(CInPacket& in);

// Message 20 asks for a user's information, 49 for its state; 124 leaves
// a one-to-one room.
constexpr std::uint16_t kUserInfoRequest = 20, kUserStateRequest = 49, kLeaveOpponentRoom = 124;

// 231 and 232: the preset team the server asks for. 231 builds the static
// team 697 with squad kind 39 and answers 188; 232, only with feature 34,
// the special team 900001 (both places) and answers 190. Each answer is
// u32 11 and the eleven starters' ids.
constexpr std::uint16_t kPresetTeamRequestMessage = 231, kPresetTeamRequest2Message = 232;
constexpr std::uint16_t kPresetTeamAnswer = 188, kPresetTeamAnswer2 = 190;
constexpr std::int32_t kPresetTeam = 697, kPresetTeamSquadKind = 39, kSpecialPresetTeam = 900001;
constexpr int kSpecialTeamFeature = 34;
constexpr std::uint32_t kPresetTeamStarters = 11;
int OnPresetTeamRequest(CInPacket& in);
int OnPresetTeamRequest2(CInPacket& in);

// 156: the PC-room benefit value into the application record; the benefit
// check runs later from the deferred queue: in a PC room whose value has
// gone, it tells once (until the value comes back) that the benefit ended.
constexpr std::uint16_t kPCRoomBenefitMessage = 156;
int OnPCRoomBenefit(CInPacket& in);
void OnPCRoomBenefitEnd();

// 210: the super-tournament histories' list (u32 count, the histories);
// 211: the search ended: the matching popup closed, the searching value
// cleared, the main bar refreshed.
constexpr std::uint16_t kSuperTournamentHistoriesMessage = 210, kSuperTournamentSearchEndMessage = 211;
int OnSuperTournamentHistories(CInPacket& in);
int OnSuperTournamentSearchEnd(CInPacket& in);

void RegisterRoomMessageHandlers(CClientSocket& socket);
