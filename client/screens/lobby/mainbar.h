#pragma once
// CMainBar: the strip along the bottom of the lobby. It shows the
// manager's name, level and experience, a row of buttons (chat, profile,
// guide or event menu, gifts, friends, memos, searches, quests, the club's
// locker room), the current screen's action button with its move button,
// and the usable-item list with its pager; it slides short messages in at
// the bottom right, blinks buttons when something new arrives, polls the
// gift list, reminds of level-up boxes and runs the co-op room master's
// countdown. It reaches the current screen only through the application
// events 2049 (move) and 2050 (action).
#include "client/screens/lobby/baritems.h"
#include "client/screens/lobby/invenslot.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>

constexpr char16_t kMainBarLayout[] = u"xml\\_mainbar.xml";
constexpr char16_t kSlideLayout[] = u"xml\\_messageslide.xml";
constexpr int kMainBarPaneId = 199;
constexpr int kMainBarY = 609;
constexpr int kSlideBottom = 708;

enum : int {
    kBarFrame = 0,
    kBarHidden1 = 1,
    kBarChat = 2,
    kBarProfile = 3,
    kBarGuide = 4,
    kBarGiftNew = 5,
    kBarGift = 6,
    kBarFriends = 7,
    kBarMemo = 8,
    kBarSearchImage = 9,
    kBarSearch = 10,
    kBarMove = 11,
    kBarAction = 12,
    kBarLevel = 13,
    kBarPercent = 14,
    kBarPercentLabel = 15,
    kBarName = 16,
    kBarItems = 18,
    kBarPager = 19,
    kBarTooltip = 20,
    kBarTooltipTerm = 21,
    kBarGuideMarker = 22,
    kBarFriendMarker = 23,
    kBarChatMarker = 24,
    kBarMemoMarker = 25,
    kBarQuests = 28,
    kBarLocker = 29,
    kBarLockerMarker = 30,
    kBarQuestMarker = 31,
    kBarBalloonImage = 32,
    kBarBalloonText = 33,
    kBarEventSearch = 35,
    kBarEventSearchImage = 36,
    kBarGiftWarning = 37,
};

constexpr std::int32_t kTimerIdleAnim = PaneTimerId("stba");
constexpr std::int32_t kTimerGiftPoll = PaneTimerId("gfup");
constexpr std::int32_t kTimerGiftWarning = PaneTimerId("gftw");
constexpr std::int32_t kTimerSlideDown = PaneTimerId("hdfl");
constexpr std::int32_t kTimerSlideClose = PaneTimerId("shfl");
constexpr std::int32_t kTimerFriendBlink = PaneTimerId("tcnf");
constexpr std::int32_t kTimerChatBlink = PaneTimerId("tcsc");
constexpr std::int32_t kTimerLockerBlink = PaneTimerId("tcsl");
constexpr std::int32_t kTimerItemsAgain = PaneTimerId("tcuu");
constexpr std::int32_t kTimerCountdown = PaneTimerId("tcpt");
constexpr int kIdleAnimMs = 2000;
constexpr int kGiftPollMs = 600000;
constexpr int kBlinkStopMs = 5000;
constexpr int kSlideStayMs = 5000;
constexpr int kSlideMoveMs = 500;
constexpr int kFriendBlinkMs = 321;
// The friend button stops swapping its image after this many swaps.
constexpr int kFriendBlinkSwaps = 32;
constexpr int kFriendBlinkStopped = 100;
constexpr int kCountdownTickMs = 100;
constexpr int kCountdownSeconds = 60;
// The guide sits this far above the bar.
constexpr int kGuideAboveBar = 66;

constexpr std::uint16_t kGuideOpenMessage = 14;
constexpr std::uint16_t kRoomMasterTimeoutMessage = 54;
constexpr std::uint16_t kRoomMasterTimeoutReply = 44;
constexpr std::uint16_t kGiftListMessage = 136;
constexpr std::uint16_t kBingoMoveMessage = 202;
constexpr std::uint16_t kLevelBoxMessage = 300;
constexpr std::uint32_t kLevelBoxQuery = 10023;

// The caption of action mode 1 to 8; null for other modes.
char16_t const* ActionModeCaption(int mode);
// The box item of a manager level (1, 5, 15, 25, 35, 45); 0 for others.
std::uint32_t LevelBoxItem(int level);
// The level of the next box (1 -> 5 ... 35 -> 45); 0 after 45.
int NextLevelBox(int level);
// The countdown's tick: the timer value v it was started with and the
// seconds elapsed; the value to restart with (0: stop, expired) and whether
// the value changed (shown).
struct SCountdownStep {
    int restartValue = 0;
    bool show = false;
    bool expired = false;
};
SCountdownStep CountdownStep(int value, DWORD elapsedMs);
// The 14-digit date text as a SYSTEMTIME (all zero for an empty text).
SYSTEMTIME ParseDateText(std::u16string const& text);

// One received gift as the new-gift check reads it.
struct SBarGift {
    bool accepted = false;
    std::u16string receiveTime;  // 14 digits
    std::u16string sender;
    char16_t kind = 0;
    int daysLeft = 5000;
};

// What the bar reaches that lives elsewhere: the default reads the received
// gifts, the friend list and the memo list, and answers as the client does
// when the other neighbours are absent.
class IMainBarHost {
public:
    virtual ~IMainBarHost() = default;
    // The received-gift pool in its order.
    virtual std::vector<SBarGift> Gifts();
    virtual bool HasFriends();
    virtual int MemoState();
    // The co-op room: its match kind, slots and readiness.
    virtual int RoomMatchKind() { return 0; }
    virtual bool RoomAllReady() { return false; }
    virtual bool IsRoomMaster() { return false; }
    virtual void ShowCountdown(int seconds) { (void)seconds; }
    // The floating chat window (chatdialog.cpp): made on first use, then
    // shown or hidden.
    virtual void OpenChat();
    // The own profile (unless it is on top already).
    virtual void OpenProfile();
    // The gift box (giftbox.cpp): opened, or its visibility toggled.
    virtual void OpenGiftBox();
    // The friends popup, or closes the open one.
    virtual void OpenFriends();
    // The club's locker-room popup (lockerroompopup.cpp), unless it is open.
    virtual void OpenLockerRoom();
    // The quest window, unless it is on top already.
    virtual void OpenQuests();
    // The LP lottery for the won amount, run modally.
    virtual void OpenLotteryDialog(std::uint32_t value);
    // Message 86: a flag byte and the catalogue section, as message 85's
    // catalogue kind carries them (the shop singleton takes both).
    virtual void HandShopMessage(CInPacket& packet);
    // The friend store's next login notice, when the slide has closed.
    virtual void ShowNextFriendLogin();
    // The club chat's alert option and whether a chat dialog is open.
    virtual bool ClubChatAlert() { return false; }
    virtual bool ChatOpen();
};
void SetMainBarHost(IMainBarHost* host);
IMainBarHost& MainBarHost();

class CMainBar : public TAutoPrevNextCtrl<PInvenList, CInrCtrl> {
public:
    CMainBar();
    ~CMainBar() override;
    // The one bar, created (and its layout loaded) on first use; null
    // without a pane tree.
    static CMainBar* GetInstance();
    static CMainBar* Published();
    // Drops the bar (log-out).
    static void Destroy();
    // The result screen moved the user back to the room (message 54).
    void SetRoomReturn(bool on) { m_roomReturn = on; }
    bool RoomReturn() const { return m_roomReturn; }
    // Set by the multi-play lobby on every entry.
    void SetMultiPlay(bool on) { m_multiPlay = on; }
    bool MultiPlay() const { return m_multiPlay; }

    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    int OnChildShown(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    bool IsBarActive();
    void SetActionButton(int mode, int style);
    // The main screen is a co-op waiting room whose local side plays its
    // lead's own squad (team kind 0).
    static bool CoopRoomOwnSquadLead(CPane* screen);
    void RefillItemList();
    void EnableChatAndGifts(int disable);
    void ShowSlideMessage(std::u16string const& text);
    // A notice that waits its turn: taken (and slid in) only while no
    // sliding message shows; the slide's close asks for the next one.
    bool OfferNoticeLine(std::u16string const& text);
    void HideSlideMessage();
    void StartFriendBlink();
    void StopFriendBlink();
    // A friend request came: the indicator blinks, and an open user popup
    // shows the new count.
    void OnFriendRequest();
    // The indicator shows exactly while the user button is visible and a
    // request is pending.
    void RefreshFriendRequestSignal();
    void ShowQuestMarker(bool show);
    void OpenGuide();
    int StartRoomMasterCountdown();
    // Stops the countdown and forgets its start, so that the next room can
    // start one afresh.
    void StopRoomMasterCountdown();
    void CheckNewGifts();
    void ShowLevelBoxReminder(int level);
    // The row of small buttons: the layout's places with the club's locker
    // room, else closed up over its place.
    void ArrangeButtons();
    // The club's signals: a member's new-post marker waits for the board
    // to be read; anyone else's club popups close.
    void UpdateClubSignals();
    void ShowItemTooltip(int row);
    void HideItemTooltips();
    void ClearItemListReady() { m_itemListReady = 0; }
    void SetItemListReady() { m_itemListReady = 1; }
    // Refills the item list once, kItemsAgainMs from now, and marks it
    // ready again.
    void StartItemRefill() { SetTimer(kTimerItemsAgain, kItemsAgainMs, 0); }
    static constexpr int kItemsAgainMs = 5000;
    // The refresh flag that every update clears; the reward roll sets it
    // when it goes.
    void MarkRefresh() { m_oneShot = 1; }
    void ClearRefreshMark() { m_oneShot = 0; }
    int RefreshMarked() const { return m_oneShot; }
    // Set when the level-up reward popup goes; cleared when the bar uses
    // the league simulation item (280100) at a match start.
    void SetLevelRewardSeen(int on) { m_levelRewardSeen = on; }
    int LevelRewardSeen() const { return m_levelRewardSeen; }

    int LayoutLoaded() const { return m_layoutLoaded; }
    int ActionMode() const { return m_actionMode; }
    int ActionStyle() const { return m_actionStyle; }
    int FriendBlinkCount() const { return m_friendBlinkCount; }
    int LevelBoxShown() const { return m_levelBoxShown; }
    int LevelBoxCheckPending() const { return m_levelBoxCheckPending; }
    CPane* SlidePane() const { return m_slide.get(); }
    int ItemListReady() const { return m_itemListReady; }
    void SetContractCheckPending(int on) { m_contractCheckPending = on; }
    SYSTEMTIME const& LastGiftSeen() const { return m_lastGiftSeen; }

private:
    CPane* Child(int i) { return GetChildByIndex(i); }
    void Blink(int child, int on);
    void RunLevelBoxCheck();
    void SwapFriendImage();
    void CountdownTick(std::uint32_t value);
    void HandleUseCounters(CInPacket& p);
    void HandlePCRoomUse(CInPacket& p);
    void HandleUserData(CInPacket& p);

    int m_oneShot = 0;
    bool m_multiPlay = false;
    int m_layoutLoaded = 0;
    int m_actionStyle = 0;
    int m_actionMode = 0;
    int m_giftPollStarted = 0;
    SYSTEMTIME m_lastGiftSeen {};
    int m_itemListReady = 1;
    int m_friendBlinkCount = 0;
    int m_guideOpened = 0;
    ZRef<CPane> m_slide;
    int m_contractCheckPending = 0;
    int m_levelBoxShown = 0;
    int m_levelBoxCheckPending = 0;
    DWORD m_countdownStart = 0;
    int m_countdownRunning = 0;
    // The x of every child as the layout placed it.
    std::vector<int> m_layoutX;
    bool m_roomReturn = false;
    int m_levelRewardSeen = 0;
    // The owned codes of the last refill: a code owned now and not then is
    // a new entry (none on the first refill).
    std::vector<std::uint32_t> m_ownedBefore;
    bool m_refilledOnce = false;
};

// The pane the user sees on top: the root's topmost shown child, passing
// over the main bar and the new-team bar, which stand above the popups of
// the lobby for as long as they are shown.
CPane* TopPaneOverBars();
