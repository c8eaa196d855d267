#pragma once
// The waiting dialogs of a match search: the quick-match search
// (CFindMatchDialog), the co-op room's team search (CFindMatchCoopInstanceGame,
// widened after 60 s) and the 1:1 challenge (CChallengeMatchDialog,
// withdrawn after 10 s). Each sends its request and its cancel and closes
// when the server ends the wait.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"

#include <cstdint>
#include <string>
#include <vector>

class CInPacket;
class CSendPacket;

constexpr char16_t kFindMatchLayout[] = u"xml\\_findmatch.xml";
constexpr int kFindMatchStatusText = 1;
constexpr std::uint16_t kMatchSearchMessage = 78;
constexpr std::uint16_t kHelperRequestMessage = 30;
constexpr std::uint16_t kChallengeMessage = 31;
constexpr int kFindMatchTimeoutMs = 600000;
// Timer 'tcem': the co-op host's widening question after 60 s.
constexpr std::int32_t kCoopWidenTimer = 0x7463656d;
constexpr int kCoopWidenMs = 60000;
// Timer 'chal': a challenge nobody answers is withdrawn after 10 s.
constexpr std::int32_t kChallengeTimer = 0x6368616c;
constexpr int kChallengeMs = 10000;
constexpr std::uint8_t kCoopSearchCategory = 5;

// The process-wide matching parameters the searches send.
struct SMatchingParams {
    std::uint8_t setup = 5;    // 5: none
    std::uint8_t roomKind = 8; // 8: none
    std::int32_t helperFlag = 0;
    std::uint32_t helperTarget = 0;
    std::uint32_t extra = 0;
};
SMatchingParams& MatchingParams();
// The process-wide world-tour matching flag: set while a tournament entry
// waits for its match; the matching handlers clear it. The lobby's reset
// keeps the entered tournament while it is set.
bool& WorldTourMatchingFlag();
// The world tour the user plays (0 for none) and his seat byte in its
// rooms, process-wide: the world-tour matching handlers write them, the
// invitation to a world-tour rematch reads them.
std::uint32_t& CurrentWorldTourId();
std::uint8_t& WorldTourSeatByte();

// The invitation busy flag: set while a challenge waits; an invitation that
// arrives meanwhile refuses itself.
bool IsInvitationBusy();
void SetInvitationBusy(bool busy);

// The effective kind (the channel kind added below 10) and what message 78
// carries for it: its category and its kind field. Kinds outside the table
// (outside a channel of kind 1 to 9) send category 0.
struct SSearchKind {
    std::uint8_t category = 0;
    std::uint32_t kindField = 0;
    bool known = true;
};
int EffectiveMatchKind(int matchKind, int channelKind);
SSearchKind SearchKindOf(int matchKind, int channelKind);

// Message 78's start and cancel of a quick-match search.
CSendPacket MakeSearchStart(SSearchKind const& kind, SMatchingParams const& params, std::int32_t localAddress);
CSendPacket MakeSearchCancel(SSearchKind const& kind);

// The co-op search's fields.
struct SCoopSearch {
    std::uint32_t leagueGroup = 0;
    std::uint8_t setup = 0, roomKind = 0;
    bool host = false;
    // Serials of the other users in seats 0 to 3, seat order.
    std::vector<std::uint32_t> mates;
    std::uint32_t leagueId = 0;
    std::int32_t localAddress = -1;
};
CSendPacket MakeCoopSearch(SCoopSearch const& search, int widening);
CSendPacket MakeCoopCancel();

// What the dialogs reach outside themselves; tests record.
class IFindMatchHost {
public:
    virtual ~IFindMatchHost() = default;
    virtual int ChannelKind();
    virtual std::int32_t LocalAddress();
    virtual void Send(CSendPacket const& packet, int replyId, int timeoutMs);
    // A reply awaited after Send is not awaited any more.
    virtual void StopAwaiting(int replyId);
    // A box of kind 1 (OK) or 3 (yes/no); true for the first button. With
    // `pending` the box is held there while it is open, so that its owner
    // can close it (the answer is then false).
    virtual bool ShowBox(std::u16string const& text, int kind, ZRef<COBMessageBox>* pending = nullptr);
    // The message box after the current frame.
    virtual void PostBox(std::u16string const& text);
    virtual SCoopSearch CoopSearch();
};
void SetFindMatchHost(IFindMatchHost* host);
IFindMatchHost& FindMatchHost();

// The three dialogs' frame: the pane's own handling of a message first
// (which drops an awaited reply), then the dialog's from the body's start;
// the close runs the dialog's leaving step once.
class CSearchWaitDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
public:
    CSearchWaitDialog();
    int OnPacket(int type, CInPacket& packet) final;
    int OnClose() final;

protected:
    virtual int OnWaitPacket(int type, CInPacket& packet) = 0;
    virtual void OnLeave() = 0;
    bool HasLeft() const { return m_left; }

private:
    bool m_left = false;
};

class CFindMatchDialog : public CSearchWaitDialog {
public:
    explicit CFindMatchDialog(int matchKind, bool clubLeague = false);
    int OnInitialUpdate() override;
    bool SearchStarted() const { return m_started; }

private:
    int OnWaitPacket(int type, CInPacket& packet) override;
    void OnLeave() override;
    void StartSearch();
    int m_kind;
    bool m_clubLeague;
    bool m_started = false;
};

// Sets the matching parameters and shows the search dialog, without a
// modal loop: its opener (the ultimate match's entry dialog among them)
// closes while the search waits. Null when the layout did not load.
CFindMatchDialog* OpenFindMatchDialog(std::uint8_t setup, std::uint8_t roomKind, std::uint32_t helperTarget,
                                      int matchKind);
// The shown search dialog under the pane (the root for null), depth first
// through shown panes; null when none.
CFindMatchDialog* FindOpenFindMatchDialog(CPane* pane);
// The helper's search after he accepted a helper invitation: set-up 1, room
// kind 0, no helper asked, the inviter as target, the invitation's kind.
// Shown without a modal loop: the invitation's acceptance goes out while
// the search waits. Null when the layout did not load.
CFindMatchDialog* OpenHelperFindMatchDialog(std::uint32_t inviter, int matchKind);

class CFindMatchCoopInstanceGame : public CSearchWaitDialog {
public:
    CFindMatchCoopInstanceGame();
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

private:
    int OnWaitPacket(int type, CInPacket& packet) override;
    void OnLeave() override;
    void Search(int widening);
    bool m_host = false;
    // The widening question while it is open.
    ZRef<COBMessageBox> m_pendingBox;
};

// The club-league wait: mode 0 searches an opponent club, 1 waits for the
// challenged club's acceptance. The user's cancel withdraws it (233); the
// server's end (283) or, searching, its member count (323) closes it.
constexpr std::uint16_t kClubLeagueCancelMessage = 233;
class PNewFindMatchDialog : public CSearchWaitDialog {
public:
    explicit PNewFindMatchDialog(int mode) : m_mode(mode) {}
    int OnInitialUpdate() override;
    // The server ended the club league: the wait closes and withdraws
    // nothing (the caller answers the server).
    void EndByServer();

private:
    int OnWaitPacket(int type, CInPacket& packet) override;
    void OnLeave() override;
    int m_mode;
    // Set when the server ended the wait: the close withdraws nothing.
    bool m_ended = false;
};

class CChallengeMatchDialog : public CSearchWaitDialog {
public:
    CChallengeMatchDialog();
    // Sends the challenge (31, byte 1) and sets the busy flag.
    void StartChallenge(std::uint32_t user, std::uint32_t team, std::u16string const& name);
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    bool Answered() const { return m_answered; }

private:
    int OnWaitPacket(int type, CInPacket& packet) override;
    void OnLeave() override;
    void SendChallenge(std::uint8_t what);
    std::uint32_t m_user = 0, m_team = 0;
    std::u16string m_name;
    bool m_answered = false;
};

// Opens the 1:1 challenge to a user (31 {1}) unless the pane shows one;
// null when not opened.
CChallengeMatchDialog* OpenChallengeDialog(CPane* pane, std::uint32_t user, std::uint32_t team,
                                           std::u16string const& name);
// Opens the club-league wait for the challenged club's answer (mode 1)
// unless the screen shows one; null when not opened.
PNewFindMatchDialog* OpenClubLeagueWait(CPane* screen);
// The search dialogs as the pane searches find them and as the user menu
// opens them.
void RegisterMatchSearchDialogs();
