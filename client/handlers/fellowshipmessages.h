#pragma once
// The fellowship replies, match results and buff notices of the lobby and,
// for 188 and 191, of a running match. None consumes its message in the
// lobby.
#include "client/data/managers/chatmsg.h"
#include "client/data/managers/fellowshipclient.h"

#include <cstdint>
#include <string>

class CClientSocket;
struct FreeData;
class CInPacket;
class CSendPacket;

constexpr std::uint16_t kFellowshipReplyMessage = 188;
constexpr std::uint16_t kFellowshipMatchResultMessage = 190;
constexpr std::uint16_t kFellowshipBuffMessage = 191;
constexpr std::uint16_t kFellowshipInfoMessage = 189;
constexpr std::uint8_t kFellowshipTeamAnswer = 2, kFellowshipSeasonAnswer = 0;
constexpr std::uint8_t kFellowshipSearchAnswer = 7, kFellowshipAdvertSearchAnswer = 9;
constexpr std::uint16_t kUserInfoAnswerMessage = 41;
// The fellowship command that carries a chat line (sub-code 13).
constexpr std::uint16_t kFellowshipCommandMessage = 156;
// A win's points in message 190; the announcement adds the two bonuses.
constexpr std::int32_t kFellowshipWinPoints = 10;

class IFellowshipMessageUi
{
public:
    virtual ~IFellowshipMessageUi() = default;
    virtual void ShowMessage(const std::u16string& text);
    // A modeless notice.
    virtual void ShowNotice(const std::u16string& text);
    virtual void CheckItemPool();
    // The user's FreeData records (null when absent) and their update.
    virtual const FreeData* FindFreeData(std::int32_t key);
    virtual void StoreFreeData(const FreeData& data);
    virtual bool IsMatchRunning();
    virtual void ShowMatchText(const std::u16string& text, std::uint32_t argb);
    virtual void Send(const CSendPacket& packet);
    // The local user's serials (usn, csn) and nickname.
    virtual std::uint32_t OwnAccountId();
    virtual std::uint32_t OwnUserNumber();
    virtual std::u16string OwnNickname();
    // A buff item's number of matches and hours from the shop catalogue;
    // false when the catalogue lacks the item.
    virtual bool FindBuffItem(std::uint32_t code, std::int32_t& matches, std::int32_t& hours);
};
// Null restores the default.
void SetFellowshipMessageUi(IFellowshipMessageUi* ui);
// The local user's csn as the fellowship messages name it: the session's
// user record, and while none was made the connection's user serial (the
// number the server knows the user by, as the lobby's user number falls
// back to the login's).
std::uint32_t FellowshipOwnCsn();
// The model's user interface as the fellowship messages use it (their
// boxes, sends and the local user), for the screens' own commands.
CFellowshipClient::SReplyUi& FellowshipReplyUi();

int OnFellowshipReply(CInPacket& in);
int OnFellowshipReplyInMatch(CInPacket& in);
int OnFellowshipMatchResult(CInPacket& in);
int OnFellowshipBuff(CInPacket& in);
// Message 189 applied to the model; a failed search (7, 9) says so.
int OnFellowshipInfo(CInPacket& in);
// Message 41: a friend's presence merged into the friend store, and a
// member's or applicant's user record kept by the fellowship model.
int OnUserInfoResult(CInPacket& in);

void RegisterFellowshipMessageHandlers(CClientSocket& socket);
