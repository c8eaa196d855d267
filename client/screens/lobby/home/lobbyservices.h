#pragma once
// The lobby's frame as the rest of the client reaches it: the screen
// services of the main bar, the root's announcements and the server's text
// balloon; the guide window of the event list; the memo messages; and the
// league play screen's frame, the lobby's home screen.
#include "client/data/managers/leaguegrade.h"
#include "client/data/managers/session.h"
#include "client/handlers/teamhandlers.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/panes/screenservices.h"

#include <functional>
#include <vector>

class CClientSocket;
class CSendPacket;

class CLobbyScreenServices : public IScreenServices {
public:
    // The instant messenger's windows (invitations asked and answered by the
    // screen base, the game master's lines).
    void SetMessengerVisible(bool visible) override;
    void AddChatWindow(std::uint32_t conversation) override;
    void AcceptChatWindows(std::uint32_t conversation) override;
    void CloseChatWindows(std::uint32_t conversation) override;
    bool IsBlocked(std::uint32_t usn) override;
    void Block(std::uint32_t usn) override;
    void OnGMMessage(std::uint32_t b, std::uint32_t a, std::uint32_t c, std::u16string const& text) override;
    // The line-up check of the game context's own team record; -1 without one.
    int ValidateOwnLineup() override;
    // The user state's nickname (the current manager's name before the
    // user record came) and user number (the log-in's before it came).
    std::u16string MyNickname() override;
    std::uint32_t MyUserNumber() override;
    bool HasMainBar() override;
    bool IsMainBarVisible() override;
    void ShowMainBar(bool show) override;
    // The bar of a user without a side (the make-team screen's second step).
    void ShowNewTeamBar(bool show) override;
    void SetMainBarAction(int mode, int style) override;
    void SlideOutMainBar() override;
    void RefillMainBarItems() override;
    void ClearMainBarItemRefresh() override;
    void SetMainBarItemRefresh() override;
    void ClearMainBarRefreshMark() override;
    CPane* NewGuideTalk() override;
    // The match invitation dialog (channel, room value, room number, room
    // kind, set-up, room-kind text flag, kind).
    void OpenMatchInvite(std::uint32_t number, std::uint32_t key, std::u16string const& name, std::uint32_t p1,
                         std::uint32_t p2, std::uint32_t p3, std::uint8_t q1, std::uint8_t q2, std::uint8_t q3,
                         int kind) override;
    // An accepted helper invitation: the helper's search for the inviter.
    void OpenHelperFindMatch(std::uint32_t inviter, std::uint32_t region) override;
    bool EndClubLeagueWait() override;
    // The pre-match contract check of the lobby.
    int CheckExpiringContracts(CPane* screen) override;
    // The main pane's announcement bar; false when the root is no main pane.
    bool AnnounceOnMainPane(std::u16string const& text, int passes, int pauseMs);
    // Notice code 18: the quick match's popup closes and the match ends.
    void ResetQuickStart() override;
    // The repurchase popup: a shop product on sale; the popup on top is
    // reused, else a new one is shown with the message and the cancel
    // caption; the items are added to the one on top.
    bool IsItemSold(std::uint32_t item) override;
    void OpenRepurchase(std::uint32_t firstItem, std::u16string const& message, std::u16string const& buy,
                        std::u16string const& cancel) override;
    void AddRepurchaseItem(std::uint32_t item) override;
    // A refused room invitation (60): the box saying it was sent ends with
    // result, if it still runs.
    void EndInvitationSentBox(int result) override;
};

class COBMessageBox;
// The box saying a room invitation was sent, while it runs (the user row's
// invitation shows it there).
ZRef<COBMessageBox>& InvitationSentBox();

// What the team messages reach of the lobby's screens: the switch to the
// league play screen or the club screen after a team change, and whether
// the league play screen is the current main screen (the quick match's
// check). The rest answers as the handlers' default.
class CLobbyTeamUi : public ITeamMessageUi {
public:
    void SwitchMainView(EMainView view) override;
    bool IsLeagueScreen() override;
    // Message 63: the waiting room goes on to team management.
    void LeaveRoomScreen() override;
    // Message 126: the league grade popups.
    void OpenGradePopup(EGradePopup popup) override;
    // The quick match: the quick-start popup, and the contract check on the
    // main screen.
    void OpenQuickStartPopup() override;
    int CheckExpiringContracts() override;
    // The server simulates the own league match: the simulation screen
    // shows it (flags: the mode).
    void StartMatchSimulation(int mode) override;
    // Message 116 with the own team's data: the game context's team
    // instance takes the new contracts and states too.
    void ReadOwnTeam(CInPacket& in) override;
};

constexpr char16_t kLeaguePlayLayout[] = u"xml\\_leagueplay.xml";

// The league play screen as far as the lobby's frame needs it: a full
// screen with the main bar, whose action button starts a match (mode 1,
// style 1). Its schedule, standings and match start come with the league
// screens.
class CLeaguePlayPane : public CPartedPane {
public:
    // The screen's children: the manager information, the schedule block
    // (leagueschedule.h), the notice pane, the league user-count panel (153
    // and 183; its button opens the league record screen's relative-rank
    // tab) and the special event's information; then the buttons to the
    // team formation screen and to the own team's team management screen.
    static constexpr int kInfoChild = 1;
    static constexpr int kScheduleChild = 2;
    static constexpr int kNoticeChild = 3;
    static constexpr int kUserCountChild = 4;
    static constexpr int kEventInfoChild = 5;
    static constexpr int kFormationChild = 6;
    static constexpr int kTeamMgmtChild = 7;
    CLeaguePlayPane();
    // Message 134 opens the guide's greeting for the screen.
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The league screen's own items: the card transfer (440400) and the
    // player transfer (440500) add the move chosen in their dialogs to the
    // use request, or cancel the use.
    int OnUseItem(int itemCode, int count) override;
    // After the server confirmed a use: the difficulty's drop (270100) and
    // the time machine's replay of the previous day (400100) are told.
    int OnItemUsed(int itemCode, CInPacket* reply) override;
    // The bar's action button hovered: the league play menu above it.
    int OnAppEvent2050(std::uint32_t) override;

    // ---- league play entry and season replies (leagueplay.cpp)
    // The entry sequence: the shared season steps with this screen's own
    // (the cup record notice or the special match offer, the league news,
    // the play mode 0 in the options); after the game-context reset it
    // builds the local user's room record from the own team (slot 0) unless
    // one is there: the league match and the bar's own-team rule read it.
    int OnInitialUpdate() override;
    // Leaving the screen closes the topmost open user list popup.
    int ReleaseResources() override;

    // ---- schedule block (leagueschedule.cpp)
    // The block's views for the day; its tab and time-machine buttons.
    void OnUpdate() override;

private:
    // 1 when the click was the schedule block's tab or time machine.
    int OnScheduleButton(CPaneID* id);
    // The replies this screen answers beyond the frame's (81, 89, 116,
    // 117, 167, 223 and the season's); -1 when the id is none of them.
    int OnLeaguePacket(int type, CInPacket& packet);
};

// ---- league play screen: league items (leagueplay.cpp)
// The day entries are the session's season schedule (SScheduleDayEntry).
// What the league items' checks read: the AI difficulty, the league grade
// (0 without a league), whether the own team plays this round, the day
// index and the current and previous day entries (absent when the schedule
// has none).
struct SLeagueItemState {
    bool hasLeague = false;
    int difficulty = 0;
    int grade = 0;
    bool matchThisRound = false;
    int dayIndex = 0;
    bool hasToday = false, hasPrevious = false;
    SScheduleDayEntry today, previous;
};
SLeagueItemState CurrentLeagueItemState();
void SetLeagueItemStateSource(std::function<SLeagueItemState()> source);
constexpr std::uint32_t kTimeMachineItem = 400100;
// The league items' use hook: 1 for 270100, 280100, 280200 and 400100 (the
// request extended, or emptied with a box that tells why), 0 for others.
int UseLeaguePlayItem(std::uint32_t code, CSendPacket& request, SLeagueItemState const& state);
// The fellowship cheer buff's notice on the league play screen (message 89
// of kind 1): shown once per process, when the fellowship's buff item was
// put to use after the fellowship member record's time; it names the
// matches left and the time until the buff ends. True when it was shown.
bool ShowCheerBuffNotice(SYSTEMTIME const& serverNow);
void ResetCheerBuffNoticeForTest();
// The buff's time left as hours and minutes ("%d시간", "%d분"), rounded up
// to the next minute.
std::u16string CheerBuffDurationText(std::int64_t secondsLeft);

// The pane-class tests, the switch of the league play screen, the guide
// window of message 151 and the team messages' screens.
void RegisterLobbyMain();
// The shop's products as the item list reads them, copied under the shop's
// lock once (one refill takes it once). The catalogue names no per-use flag,
// second screen list or box keys: those stay clear.
class CShop;
struct SBarProduct;
std::vector<SBarProduct> ShopBarProducts(CShop const& shop);
// How often the item list's refills took the shop's lock.
int BarCatalogueLockCount();
