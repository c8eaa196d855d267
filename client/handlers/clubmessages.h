#pragma once
// The club messages of the lobby and, for some ids, of a running match:
// they apply the server's club data to the club model (CClubManager_Client)
// and tell the user about joins, leaves and errors. None consumes its
// message; the club screens see each afterwards.
#include "client/data/managers/clubmanager.h"

#include <cstdint>
#include <string>
#include <vector>

class CClientSocket;
class CInPacket;
class CSendPacket;

constexpr std::uint16_t kClubChatMessage = 37;
constexpr std::uint16_t kClubServerConnectMessage = 286;
constexpr std::uint16_t kClubListMessage = 289;
constexpr std::uint16_t kClubMemberListMessage = 291;
constexpr std::uint16_t kClubMemberUpdateMessage = 292;
constexpr std::uint16_t kMyClubInfoMessage = 293;
constexpr std::uint16_t kClubLeaveResultMessage = 294;
constexpr std::uint16_t kClubIntroChangedMessage = 301;
constexpr std::uint16_t kClubMarkChangedMessage = 302;
constexpr std::uint16_t kClubSettingChangedMessage = 303;
constexpr std::uint16_t kClubNoticeChangedMessage = 304;
constexpr std::uint16_t kClubInviteResultMessage = 305;
constexpr std::uint16_t kClubNotifyMessage = 307;
constexpr std::uint16_t kClubMessageMessage = 308;
constexpr std::uint16_t kClubCommentDeletedMessage = 309;
constexpr std::uint16_t kClubReplyDeletedMessage = 310;
constexpr std::uint16_t kClubInfoUpdateMessage = 311;
constexpr std::uint16_t kClubJoinAnswerMessage = 312;
constexpr std::uint16_t kClubDissolvedMessage = 313;
constexpr std::uint16_t kClubExpelledMessage = 314;
constexpr std::uint16_t kClubLeagueRecordMessage = 316;
constexpr std::uint16_t kClubLeagueOpenedMessage = 317;
constexpr std::uint16_t kClubLeagueEntryMessage = 318;
constexpr std::uint16_t kClubLeagueMatchMessage = 319;
constexpr std::uint16_t kClubLeagueScoresMessage = 320;
constexpr std::uint16_t kClubLeagueRecordUpdateMessage = 321;
constexpr std::uint16_t kClubChatStateMessage = 322;
constexpr std::uint16_t kMyClubTourRoomListMessage = 324;
constexpr std::uint16_t kClubLeagueTourRoomsMessage = 325;
constexpr std::uint16_t kClubMemberStatesMessage = 326;

// Requests these handlers send.
constexpr std::uint16_t kClubEnteredRequest = 259;
constexpr std::uint16_t kClubGradeRequest = 260;
constexpr std::uint16_t kClubDissolvedRequest = 261;
constexpr std::uint16_t kClubLeftInMatchRequest = 262;
constexpr std::uint16_t kClubChatJoinRequest = 264;
constexpr std::uint16_t kClubChatListRequest = 269;
constexpr std::uint16_t kFreeDataRequest = 284;
constexpr std::uint16_t kClubLeagueEndRequest = 233;

// The club screen feature that silences message 286.
constexpr int kClubServerFeature = 27;
// The chat colour and the item whose lines get a background.
constexpr std::uint32_t kClubChatColor = 0xFFEE6100;
constexpr std::uint32_t kClubChatBackgroundItem = 620900;
// The free data keys these handlers store.
constexpr std::int32_t kClubLeagueFreeData = 10016;
constexpr std::int32_t kClubLeaderFreeData = 10014;
// My state after a match notice removes me.
constexpr std::int32_t kInMatchRemovedState = 4;

class IClubMessageUi : public IClubModelHost
{
public:
    virtual void ShowMessage(const std::u16string& text);
    virtual void ShowModelessMessage(const std::u16string& text);
    virtual SYSTEMTIME ServerTime();
    virtual void SetServerTime(const SYSTEMTIME& time);
    virtual void SwitchToClub();
    // The whole pane tree refreshed.
    virtual void RefreshAllPanes();
    // Message 325: the club screen when it is the main screen, and an open
    // league tour result pane, refreshed.
    virtual void RefreshTourPanes();
    // An open club-league wait closed without withdrawing (the screen
    // services' EndClubLeagueWait); false when none is open.
    virtual bool CloseFindMatchDialog();
    void StoreFreeData(const FreeData& data) override;

    // The model's boxes, clock, refreshes and tour room moves through the
    // client: the main bar, and the club screen when it is the main screen.
    void RefreshMainBar() override;
    void RefreshClubScreen() override;
    void Tell(const std::u16string& text) override;
    bool Ask(const std::u16string& text) override;
    SYSTEMTIME ServerClock() override;
    std::uint32_t CurrentChannel() override;
    // Message 53 through the root pane, awaiting 46, with the typed password
    // (the automatic rooms' one for an open room).
    void JoinTourRoom(const Club::SClubLeagueTourRoom& room, const std::u16string& password) override;
    // The room noted for after the move, and the move to its channel.
    void MoveToTourRoom(const Club::SClubLeagueTourRoom& room, const std::u16string& password) override;
    std::u16string TourStageName(std::int32_t areaId) override;
};

// Message 53 that joins a league tour room on this channel: the room
// number, the automatic rooms' password and two values of the current team
// (0 and 0 without one).
constexpr std::uint16_t kTourRoomJoinMessage = 53;
constexpr int kTourRoomJoinReply = 46;
constexpr int kTourRoomJoinTimeoutMs = 600000;
CSendPacket BuildTourRoomJoin(const Club::SClubLeagueTourRoom& room, std::uint32_t localIPv4,
                              const std::u16string& password, std::uint32_t teamValue1, std::uint32_t teamValue2);
// The join as the client sends it: the typed password, or the automatic
// rooms' one when none, and the two numbers of the own side's current
// record (0 and 0 without one), in the order the other room joins write.
CSendPacket TourRoomJoinRequest(const Club::SClubLeagueTourRoom& room, std::uint32_t localIPv4,
                                const std::u16string& password);
// Null restores the default. The UI is also the club model's host.
void SetClubMessageUi(IClubMessageUi* ui);

// The chat line of message 37 as it is added to the club chat; the sender's
// name and text are escaped.
std::u16string FormatClubChatLine(std::uint32_t accountId, std::uint32_t characterId, const std::u16string& name,
                                  const std::u16string& text, std::uint32_t itemCode);
// The texts of message 305 and of message 307 sub-code 9 by result.
std::u16string ClubInviteResultText(std::int32_t result, const std::u16string& name);
std::u16string ClubJoinResultText(std::int32_t result);

int OnClubChat(CInPacket& in);
int OnClubServerConnect(CInPacket& in);
int OnClubList(CInPacket& in);
int OnClubMemberList(CInPacket& in);
int OnClubMemberUpdate(CInPacket& in);
int OnMyClubInfo(CInPacket& in);
int OnClubLeaveResult(CInPacket& in);
int OnClubIntroChanged(CInPacket& in);
int OnClubMarkChanged(CInPacket& in);
int OnClubSettingChanged(CInPacket& in);
int OnClubNoticeChanged(CInPacket& in);
int OnClubInviteResult(CInPacket& in);
int OnClubNotify(CInPacket& in);
int OnClubNotifyInMatch(CInPacket& in);
int OnClubMessage(CInPacket& in);
int OnClubCommentDeleted(CInPacket& in);
int OnClubInfoUpdate(CInPacket& in);
int OnClubJoinAnswer(CInPacket& in);
int OnClubDissolved(CInPacket& in);
int OnClubExpelled(CInPacket& in);
int OnClubLeagueRecord(CInPacket& in);
int OnClubLeagueOpened(CInPacket& in);
int OnClubLeagueEntry(CInPacket& in);
int OnClubLeagueMatch(CInPacket& in);
int OnClubLeagueScores(CInPacket& in);
int OnClubLeagueRecordUpdate(CInPacket& in);
int OnClubChatState(CInPacket& in);
int OnMyClubTourRoomList(CInPacket& in);
int OnClubLeagueTourRooms(CInPacket& in);
int OnClubMemberStates(CInPacket& in);

void RegisterClubMessageHandlers(CClientSocket& socket);
