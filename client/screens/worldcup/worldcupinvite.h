#pragma once
// The World Cup tournament notice dialog (kinds 0 to 14: a pending entry
// blocking an action, a found match with its countdown, a refusal, an
// entry made and its star-point cost, a single-play match's cost) and the
// entry guard that every blocked action asks first. The process-wide
// flags of the mode live here too.
#include "client/screens/lobby/modehooks.h"
#include "client/handlers/worldcupmessages.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <functional>
#include <string>

constexpr char16_t kWorldCupInviteLayout[] = u"xml\\_worldcup_pvp_invite.xml";
constexpr std::uint16_t kWorldCupNoticeDateMessage = 125;
constexpr std::uint16_t kWorldCupPrelimEntryMessage = 170, kWorldCupFinalEntryMessage = 171;
constexpr std::uint32_t kWorldCupStarPointItem = 610100;
// The found match's countdown and the accepted entry's wait, in seconds.
constexpr int kWorldCupInviteCountdownSeconds = 30, kWorldCupInviteWaitSeconds = 60;
constexpr std::int32_t kWorldCupInviteCountdownTimer = 0x746D7370, kWorldCupInviteWaitTimer = 0x746D7774;
constexpr int kWorldCupInviteTimerMs = 100;
// A single-play match needs this many available star points.
constexpr int kWorldCupPveStarPoints = 8;

// The dialog's results (the closing button's index; -1 closed or refused).
enum EWorldCupInviteResult : int {
    kInviteResultCancelEntry = 6,
    kInviteResultAccept = 8,
    kInviteResultRefuse = 9,
    kInviteResultOk = 10,
    kInviteResultConfirm = 11,
    kInviteResultRestart = 12,
};

// The pending entry, WorldCupEntryPending (the PvP state's waiting flag),
// is the lobby's (modehooks.h). The mode's other flags are
// WorldCupModeFlags (worldcupmessages.h).

// The star-point rules: available points (the session's count and the
// owned star-point items), the PC-room benefit (the kind-7 bonus, and a PC
// room or the session's PC-room counter above 0) and the preliminary grade
// of a team's strength (1 to 10).
int WorldCupPreliminaryGrade(int strength);
int WorldCupPcRoomBonus();
bool WorldCupInPcRoom();
bool WorldCupPcRoomBenefit();
// After a lobby's reset of the game context: a pending World Cup entry gets
// its tournament kind back and both room flags set again.
void KeepPendingWorldCupEntry(std::int32_t tournamentKind);
// Tests set the PC-room bonus; null reads the application's.
void SetWorldCupPcRoomBonusSource(std::function<int()> source);
// The half-grade cost text of a preliminary entry ("%g", C locale).
std::u16string WorldCupEntryCostText(int grade);

class CWorldCupPVPInviteDlg : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int {
        kText = 1, kTeamName = 2, kFlag = 3, kCountdownImage = 4, kCountdownText = 5,
        kStarLine = 14, kCheck = 15, kCheckCaption = 16,
    };
    CWorldCupPVPInviteDlg(int kind, int round, std::uint32_t team);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnClose() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    int Kind() const { return m_kind; }
    bool StarPointsOk() const { return m_starPointsOk != 0; }
    bool Checked() const { return m_check != 0; }
    std::u16string MainText() const { return m_main; }
    int LastShownSeconds() const { return m_lastShown; }

private:
    void StarStepEntry(std::u16string& starLine);
    void StarStepPve(std::u16string& starLine);
    void StoreNoticeDate();
    void MoveChild(int index, int x, int y);

    int m_kind;
    std::int16_t m_round;
    std::uint32_t m_team;
    std::int32_t m_tournamentKind = 0;
    int m_starPointsOk = 0;
    std::uint8_t m_check = 0;
    std::uint32_t m_start = 0;
    int m_lastShown = -1;
    std::u16string m_main;
};

// Runs the notice dialog modally; -1 when its layout did not load.
int RunWorldCupInviteDialog(int kind, int round, std::uint32_t team);

// Withdraws a pending entry: 170 {1, 1} for kind 1, 171 {1, team} for kind
// 2, nothing otherwise; the main bar is refreshed in every case.
void SendPvpInviteAnswer(int kind, std::uint32_t team);
// A pending entry's notice of the blocked action (withdrawn on 6); false
// when no entry is pending.
bool AnswerPendingWorldCupEntry(int noticeKind);
// 1: the caller may go on; 0: a pending entry (its notice of the blocked
// action shown, and withdrawn on 6), a super-tournament or a special-event
// search blocks it.
int CheckPendingInvites(int noticeKind);

// The guard into the landed callers' seams, the dialog into the
// dispatcher's handlers.
void RegisterWorldCupInvite();
