#pragma once
// CMatchInviteDialog: the question an invited user answers. It refuses by
// itself when the user is busy with another invitation or takes none from
// the inviter, answers a 1:1 challenge (83, 32), and on acceptance joins
// the inviter's room (83, 34, then 53 in the same channel or the channel
// move that sends the join after the re-login); a close before the answer
// refuses (34).
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

class CInPacket;
class CSendPacket;

constexpr char16_t kMatchInviteLayout[] = u"xml\\_messagepopup.xml";
constexpr int kMatchInviteLayoutFlags = 2;
constexpr std::uint16_t kInviteAnswerMessage = 34;
constexpr std::uint16_t kChallengeAnswerMessage = 32;
constexpr std::uint16_t kJoinRoomMessage = 53;
constexpr std::uint16_t kJoinRoomReply = 46;
constexpr int kJoinRoomTimeoutMs = 600000;
// The seat byte of a join that takes any seat ('M').
constexpr std::uint8_t kAnySeat = 77;

enum : int {
    kMatchInviteText = 1,
    kMatchInviteAccept = 2,
    kMatchInviteRefuse = 3,
    kMatchInviteFurther = 6,
    kMatchInviteImage = 7,
};

// The invitation as the full-screen base hands it over.
struct SMatchInvitation {
    std::uint32_t inviterUsn = 0;
    std::uint32_t inviterCsn = 0;
    std::u16string inviterName;
    std::uint32_t channel = 0;
    std::uint32_t roomValue = 0;
    std::uint32_t roomNumber = 0;
    std::uint8_t roomKind = 0;
    std::uint8_t setup = 0;
    // 1: the match is named by its room kind and set-up, and the contracts
    // are checked before accepting.
    std::uint32_t roomKindText = 0;
    std::uint32_t kind = 0;
};

// The match's name in the question.
std::u16string InvitationMatchName(SMatchInvitation const& invitation);
// The refusal the dialog answers by itself; empty when it asks.
std::u16string InvitationRefusal(SMatchInvitation const& invitation);

// What the dialog reaches outside itself. The default answers from the
// client's records and services; tests record.
class IMatchInviteHost {
public:
    virtual ~IMatchInviteHost() = default;
    // 0 every invitation, 1 friends only, 2 none (the live options).
    virtual int InvitationOption();
    virtual bool IsFriend(std::uint32_t usn, std::uint32_t csn);
    virtual std::u16string MyNickname();
    virtual std::uint32_t CurrentChannel();
    // The world tour under way (0: none), its squad check and its seat.
    virtual std::uint32_t CurrentWorldTour();
    virtual bool WorldTourSquadPasses();
    virtual std::uint8_t WorldTourSeat();
    virtual bool SquadPassesForMatch();
    virtual int CheckPendingInvites(int kind);
    virtual int CheckExpiringContracts(CPane* screen);
    virtual bool IsFeatureOn(int feature);
    // The quick-start popup; its result (1: the squad may play now).
    virtual int OpenQuickStart(int mode);
    virtual std::int32_t LocalAddress();
    // The automatic-room password setting; never logged.
    virtual std::u16string AutoRoomPassword();
    // The game context's own team record: its second and first keys (its
    // team id and squad kind).
    virtual bool OwnTeamKeys(std::uint32_t& second, std::uint32_t& first);
    // The user's team serial (the league context's; 0 without one).
    virtual std::uint32_t OwnTeamSerial();
    // Stores the lobby's match settings (game type 0, four zeros, byte 2).
    virtual void PrepareJoin();
    // The session's removed-for-waiting flag, which the last room's ready
    // time-out may have left set: the room joined now is another one.
    virtual void ClearJoinLeftState();
    virtual std::uint8_t GameType();
    virtual void Send(CSendPacket const& packet);
};
void SetMatchInviteHost(IMatchInviteHost* host);
IMatchInviteHost& MatchInviteHost();

class CMatchInviteDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    explicit CMatchInviteDialog(SMatchInvitation invitation);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnClose() override;
    bool AnswerPending() const { return m_answerPending; }
    bool Closed() const { return m_closed; }
    SMatchInvitation const& Invitation() const { return m_invitation; }

private:
    void Accept();
    void Join();
    void SendAnswer(std::uint8_t accepted, std::u16string const* text);
    SMatchInvitation m_invitation;
    bool m_answerPending = true;
    std::uint32_t m_joinedRoom = 0;  // the room the join went out for
    bool m_closed = false;
    // The channel move took the pending room to the re-login.
    bool m_moved = false;
};

// Creates and shows the dialog under the root; null when its layout did
// not load or it refused at once.
CMatchInviteDialog* OpenMatchInviteDialog(SMatchInvitation const& invitation);
