// The lobby's main bar.
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/newteambar.h"
#include "client/screens/lobby/modehooks.h"

#include "client/screens/club/clubvisit.h"
#include "client/screens/club/lockerroom.h"
#include "client/screens/club/lockerroompopup.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/data/managers/bingopool.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/panes/screenservices.h"
#include "client/screens/cards/cardpane.h"
#include "client/bridge/gamecontext.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/shop.h"
#include "client/screens/lobby/specialevent.h"

#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/zsingleton.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/friendstore.h"
#include "client/screens/lobby/friendrequest.h"
#include "client/data/managers/itempools.h"
#include "client/net/packet.h"
#include "client/screens/lobby/bgmdialog.h"
#include "client/screens/lobby/eventmenu.h"
#include "client/screens/lobby/guide.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/memobox.h"
#include "client/screens/lobby/playmenus.h"
#include "client/screens/shop/lplottery.h"
#include "client/screens/shop/giftbox.h"
#include "client/ui/common/matchhelpers.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>
#include <string>

namespace {

// One bar exists at a time, held by g_bar, and it sits under the published root pane. Clicks,
// hovers, timers and server messages arrive at CMainBar's handlers, which change its flags and
// children and pass the opening of windows to MainBarHost(). That is g_barHost when one is set,
// else the default object here, so callers need no null check. OnUpdate rebuilds what the bar
// shows from the lobby host and the flags, so a lasting change has to be kept in one of those and
// not only in a child.
IMainBarHost g_defaultBarHost;
IMainBarHost* g_barHost = nullptr;
ZRef<CMainBar> g_bar;

// Row i is the caption of mode i + 1. Each row has room for five characters and the terminator; a
// six-character caption would not compile.
constexpr char16_t kModeCaptions[8][6] = {u"경기시작", u"준비", u"확인", u"넘어가기",
                                          u"완료",     u"내아이템", u"아이템샵", u"팀 찾기"};
constexpr char16_t kChatTipClub[] = u"대화창을 열어 채널 내 유저들과 대화하거나 클럽 멤버들과 대화할 수 있습니다.";
constexpr char16_t kChatTip[] = u"대화창을 열어 채널 내 유저들과 대화할 수 있습니다.";
// The action button's balloon in a co-op waiting room: a team of the static
// table (or nobody in seat 0 yet), or the lead's own squad.
constexpr char16_t kCoopStarTeamBalloon[] =
    u"<font color = 'blue'>스타 포인트 팀</font>을 사용하면 방장뿐 아니라 모든 유저의 <font color = 'blue'> 스타 포인트가 "
    u"소모</font>됩니다.\n그 대신 모든 유저가 <font color = 'blue'> LP와 경험치</font> 보상을 <font color = 'blue'> "
    u"페널티 없이</font> 획득할 수 있습니다.";
constexpr char16_t kCoopOwnTeamBalloon[] =
    u"<font color = 'blue'>내 캐릭터 팀</font>을 사용하면 모든 유저의 선수들이 <font color = 'blue'> 재계약 경기 수를 "
    u"소모</font>합니다.\n그 대신 실제로 <font color = 'blue'> 게임에 참여하지 않은 선수</font>들도 모두(나의 선발 "
    u"선수와 후보선수) <font color = 'blue'> 경험치</font>를 획득할 수 있습니다.";
constexpr char16_t kTestServerText[] = u"테스트 서버에서 이용할 수 없는 기능입니다.";
constexpr char16_t kGiftArrived[] = u"<font color='blue'>%s</font> 선물이 도착 하였습니다.\n";
constexpr char16_t kGiftFrom[] = u"%s님으로부터";
constexpr char16_t kGiftPromotion[] = u"프로모션 지급";
constexpr char16_t kGiftOperator[] = u"운영자 지급";
constexpr char16_t kMasterExpelled[] = u"제한시간 초과로 방장이 강제퇴장 되었습니다.";
constexpr char16_t kLevelBoxTitle[] = u"<font color = 'green'>레벨업 보상</font>";
constexpr char16_t kLevel1Head[] = u"<font color = 'red'>1레벨 </font> 보물상자를 보유하고 있습니다.";
constexpr char16_t kLevel1Text[] =
    u"화면 하단의 인벤토리에서 <font color = 'red'> 1레벨 </font> 보물상자 아이템을 클릭하면 사용할 수 "
    u"있습니다.\n\n아이템을 사용하면 다양한 아이템과 함께 <font color = 'red'> 5레벨 </font> 보물상자를 "
    u"획득합니다.";
constexpr char16_t kLevelHead[] = u"<font color = 'red'>%d레벨 </font> 보물상자를 보유하고 있습니다.";
constexpr char16_t kLevel45Text[] = u"<font color = 'red'>%d레벨 </font> 보물상자는 <font color = 'red'> "
                                    u"%d레벨</font>이 되면 사용할 수 있습니다.\n\n아이템을 사용하면 다양한 "
                                    u"아이템을 획득합니다.";
// The numbers go in as box level, level needed and next box, as for 15: 15, 15, 25. A translation
// has to keep that order, since the format takes its arguments by position.
constexpr char16_t kLevelText[] =
    u"<font color = 'red'>%d레벨 </font> 보물상자는 <font color = 'red'> %d레벨</font>이 되면 사용할 수 "
    u"있습니다.\n\n아이템을 사용하면 다양한 아이템과 함께 <font color = 'red'> %d레벨 </font> 보물상자를 "
    u"획득합니다.";
constexpr char16_t kFriendImage[] = u"worldcup\\skin\\bt_friends.tga";
constexpr char16_t kFriendImageLit[] = u"worldcup\\skin\\bt_friends_r.tga";

void ShowChild(CPane* p, bool on, int notify = 0)
{
    if (p)
        p->Show(on ? 1 : 0, notify);
}

// Only a path of one step names a child of the bar itself. A deeper path, such as a slot inside
// the item list, gives -1 and falls to the default branch of the callers' switches.
int Clicked(CPaneID* id) { return CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1; }

} // namespace

// The pointer is kept, not owned: the host has to outlive its use here. Setting null brings the
// default host back.
void SetMainBarHost(IMainBarHost* host) { g_barHost = host; }
IMainBarHost& MainBarHost() { return g_barHost ? *g_barHost : g_defaultBarHost; }
void IMainBarHost::ShowNextFriendLogin() { FriendStore().ShowNextLoginNotice(); }
int IMainBarHost::MemoState() { return CMemoList::Get().NewMemoFlag(); }

void IMainBarHost::OpenLotteryDialog(std::uint32_t value) { RunLpLottery(value); }
void IMainBarHost::HandShopMessage(CInPacket& packet) { CShop::GetInstance()->OnCatalogue(packet); }

std::vector<SBarGift> IMainBarHost::Gifts()
{
    std::vector<SBarGift> gifts;
    // The gifts are copied into plain records, so the bar can walk them without holding on to the
    // pool's own objects.
    CGiftItemPool::GetInstance()->VisitGifts([&](OBUserGift const& g) {
        SBarGift b;
        b.accepted = g.StateChar() == u'Y';
        b.receiveTime = g.SentDate();
        b.sender = g.SenderName();
        b.kind = g.SenderKind();
        b.daysLeft = g.DaysLeft();
        gifts.push_back(std::move(b));
    });
    return gifts;
}

namespace {

enum class SearchKind { None, WorldCup, SuperTournament, SpecialEvent };

constexpr char16_t kWorldCupSearching[] = u"월드컵 토너먼트 경기 상대를 찾고 있습니다.";
constexpr char16_t kSuperTournamentSearching[] = u"슈퍼 토너먼트 경기 상대를 찾고 있습니다.";
constexpr char16_t kSpecialEventSearching[] = u"스페셜 이벤트 경기 상대를 찾고 있습니다.";
constexpr char16_t kJoinAClub[] =
    u"클럽에 가입하면 라커룸을 통해\n클럽 멤버들과 소통할 수 있습니다.\n지금 클럽에 가입해 보세요.";
constexpr char16_t kLockerAlreadyOpen[] = u"이미 라커룸을 조회중입니다.";
constexpr char16_t kNoLockerInGame[] = u"게임 중에는 라커룸을 사용할 수 없습니다.";
constexpr char16_t kBingoMoveQuestion[] = u"이동할 경우 빙고카드를 획득할 수 없습니다.\n이동하시겠습니까?";

// The search that names the search buttons, in the order they take them.
SearchKind RunningSearch()
{
    // The order is a priority: with several searches running at once the first match names the
    // button. The click on kBarSearch tests the World Cup entry before the super tournament too,
    // and both have to keep the same order, or the text and the opened menu would speak of
    // different searches.
    if (WorldCupEntryPending())
        return SearchKind::WorldCup;
    if (OBSuperTournamentHistories::GetInstance()->m_values[0])
        return SearchKind::SuperTournament;
    if (CEuro2012ClientMgr::GetInstance()->m_nState == CEuro2012ClientMgr::STATE_SEARCHING)
        return SearchKind::SpecialEvent;
    return SearchKind::None;
}

// The root's topmost shown child that holds a shown T (the root itself
// last).
template <class T>
T* FindTopChild()
{
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return nullptr;
    // The callback hands back the found T and not the child that holds it, which is why the cast
    // below applies to the result directly. With no match under the root, the root itself is
    // tried, and the cast gives null if it is no T.
    if (CPane* c = FindFromTopmost(root, true, [](CPane* child) -> CPane* { return FindPane<T>(child, true); }))
        return dynamic_cast<T*>(c);
    return dynamic_cast<T*>(root);
}

// The main screen is a waiting room, or a team management screen a match
// room opened.
bool InAGame(CPane* screen)
{
    if (IsMainScreenOf(EMainScreen::WaitingRoom, screen))
        return true;
    auto* team = dynamic_cast<CTeamMgmtPane*>(screen);
    // A team screen counts as part of a game only when it does not show the manager's own saved
    // team.
    return team && team->IsOwnSavedTeam() == 0;
}

// While a weekly mission runs the quest button opens the quest menu on hover.
bool WeeklyMission()
{
    SModeHooks const& m = ModeHooks();
    return m.weeklyLeaderBoardActive && m.weeklyLeaderBoardActive();
}

} // namespace

void IMainBarHost::OpenChat()
{
    // Mode hooks are optional: with none registered the button does nothing.
    if (ModeHooks().toggleChatDialog)
        ModeHooks().toggleChatDialog();
}
bool IMainBarHost::ChatOpen()
{
    SModeHooks const& m = ModeHooks();
    return m.chatDialogShown && m.chatDialogShown();
}
void IMainBarHost::OpenQuests()
{
    if (ModeHooks().openQuestWindow)
        ModeHooks().openQuestWindow();
}
// The gift box.
void IMainBarHost::OpenGiftBox() { ToggleGiftBox(); }
// The friends popup: a second click closes it. Its close button sits at
// the top right of its frame (child 0).
void IMainBarHost::OpenFriends()
{
    CPane* root = CPaneMan::PublishedRoot();
    // The search includes hidden popups (the last argument), so a popup that is open but not shown
    // is closed instead of a second one being made.
    if (CPane* open = root ? FindPaneOf(root, EPaneClass::UserListPopup, false) : nullptr) {
        open->Close();
        return;
    }
    if (!OpenRegisteredDialog({"CUserListPopup", {0}, {}}))
        LogInfo("[CMainBar] no user list registered in this client");
}
void IMainBarHost::OpenProfile() { ScreenServices().OpenUserInfo(); }
bool IMainBarHost::HasFriends() { return !CFriendList::GetInstance()->m_friends.IsEmpty(); }

// Modes run from 1 to 8: mode 1 reads row 0 and mode 8 row 7. Mode 0 and anything outside the
// range give null, which SetActionButton takes as "leave the text alone".
char16_t const* ActionModeCaption(int mode) { return mode >= 1 && mode <= 8 ? kModeCaptions[mode - 1] : nullptr; }

// Treasure boxes exist for these six levels only. A 0 means no box belongs to the level, and
// RunLevelBoxCheck stops on it.
std::uint32_t LevelBoxItem(int level)
{
    switch (level) {
    case 1: return 600000;
    case 5: return 600010;
    case 15: return 600020;
    case 25: return 600030;
    case 35: return 600040;
    case 45: return 600050;
    default: return 0;
    }
}

// Each box holds the one for the next step: 1 gives 5, 5 gives 15, and so on in tens up to 45. The
// last box holds none, so 45 gives 0 and ShowLevelBoxReminder uses a text without a next level.
int NextLevelBox(int level)
{
    switch (level) {
    case 1: return 5;
    case 5: return 15;
    case 15: return 25;
    case 25: return 35;
    case 35: return 45;
    default: return 0;
    }
}

// Pure arithmetic, kept apart from the timers. value is the number last announced, and the result
// tells CountdownTick what to put in the next timer, whether to show it and whether the time is
// up. Elapsed time is capped at kCountdownSeconds, so a late tick gives 0 left and never a
// negative rest.
SCountdownStep CountdownStep(int value, DWORD elapsedMs)
{
    SCountdownStep s;
    const int elapsed = static_cast<int>(std::min<DWORD>(elapsedMs / 1000, kCountdownSeconds));
    const int r = kCountdownSeconds - elapsed;
    // Nothing is shown when the second has not changed, or above 9 when it is no multiple of ten.
    // So 20 and 10 are shown, 19 to 11 are passed over, and 9 down to 1 are shown one by one. The
    // old value is carried on, so a number already shown does not come up twice.
    if (r == value || (r > 9 && r % 10 != 0)) {
        s.restartValue = value;
        return s;
    }
    if (r > 0) {
        s.restartValue = r;
        s.show = true;
        return s;
    }
    s.expired = true;
    return s;
}

// Reads fourteen digits without separators: four for the year, then two each for month, day, hour,
// minute and second. A shorter text gives an all-zero time. Day of week and milliseconds stay 0.
SYSTEMTIME ParseDateText(std::u16string const& text)
{
    SYSTEMTIME t {};
    if (text.size() < 14)
        return t;
    auto num = [&](size_t at, size_t n) {
        int v = 0;
        // A character that is no digit counts as 0 but keeps its place: "1a" gives 10. Four digits
        // reach 9999 at most, which fits a WORD.
        for (size_t i = at; i < at + n; ++i)
            v = v * 10 + (text[i] >= u'0' && text[i] <= u'9' ? text[i] - u'0' : 0);
        return static_cast<WORD>(v);
    };
    t.wYear = num(0, 4);
    t.wMonth = num(4, 2);
    t.wDay = num(6, 2);
    t.wHour = num(8, 2);
    t.wMinute = num(10, 2);
    t.wSecond = num(12, 2);
    return t;
}

// ------------------------------------------------------------ life cycle

CMainBar::CMainBar()
{
    // These have to be registered before the layout is loaded: the load is what creates the
    // children, and these ids need their own pane classes.
    RegisterChildCreator(&NewPane<PInvenList>, SStaticID {kBarItems});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kBarPager});
    RegisterChildCreator(&NewPane<CInrCtrl>, SStaticID {kBarTooltip});
    RegisterChildCreator(&NewPane<CInrCtrl>, SStaticID {kBarTooltipTerm});
}

CMainBar::~CMainBar() = default;

CMainBar* CMainBar::Published() { return g_bar.get(); }

CPane* TopPaneOverBars()
{
    CPane* root = CPaneMan::PublishedRoot();
    CPane* bar = CMainBar::Published();
    CPane* newTeam = PMainbarNewteam::Published();
    // Returning null for a child makes the search go on below it, so the two bars never count as
    // the top pane.
    return FindFromTopmost(root, true, [&](CPane* child) { return child == bar || child == newTeam ? nullptr : child; });
}

void CMainBar::Destroy()
{
    // Closing comes before the reference is dropped. Afterwards Published() gives null and the
    // next GetInstance builds a fresh bar.
    if (g_bar)
        g_bar->Close();
    g_bar = nullptr;
}

// Builds the bar on first use and returns the same one afterwards. Without a root pane there is
// nothing to attach it to, so the result can be null. If the layout does not load, the bar is
// still published, but m_layoutLoaded is not set here and no timer starts.
CMainBar* CMainBar::GetInstance()
{
    if (g_bar)
        return g_bar.get();
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return nullptr;
    ZRef<CMainBar> bar = new CMainBar();
    // Published before the layout loads, so code that runs during the load, the rollover lookup
    // included, already finds this bar.
    g_bar = bar;
    SetSharedRolloverHostLookup([]() -> CPane* { return CMainBar::Published(); });
    if (LoadLayout(bar.get(), kMainBarLayout, root, 4, kMainBarPaneId, 0)) {
        bar->SetPosition(0, kMainBarY, 0);
        bar->m_layoutLoaded = 1;
        // The x positions are taken while the children still stand where the layout put them.
        // ArrangeButtons works from these, so they have to be recorded before the first refresh
        // can move a button. The position in the list serves as the child's index later.
        for (auto const& c : bar->Children()) {
            int x, y;
            c->GetPosition(x, y);
            bar->m_layoutX.push_back(x);
        }
        // A zero year means that no gift has been looked at yet, so the check right after it
        // treats the first unaccepted gift as new.
        bar->m_lastGiftSeen = {};
        bar->CheckNewGifts();
        bar->RefillItemList();
        if (auto* action = dynamic_cast<CImgCtrl*>(bar->Child(kBarAction)))
            action->PlayFrames();
        ShowChild(bar->Child(kBarLockerMarker), false);
        ShowChild(bar->Child(kBarFriendMarker), false);
        ShowChild(bar->Child(kBarQuestMarker), WeeklyMission());
        bar->SetTimer(kTimerIdleAnim, kIdleAnimMs, 0);
        bar->InitialUpdateAll();
        LogInfo("[CMainBar] loaded");
    } else {
        LogError("[CMainBar] the bar's layout did not load");
    }
    return bar.get();
}

bool CMainBar::IsBarActive() { return IsInputActive() && !IsMainBarDialogOpen(); }

// ------------------------------------------------------------ operations

void CMainBar::SetActionButton(int mode, int style)
{
    // Both values are stored first, because the click and hover handlers read m_actionMode to
    // decide what a press means.
    m_actionStyle = style;
    m_actionMode = mode;
    ShowChild(Child(kBarMove), style == 1 || style == 2);
    if (auto* action = dynamic_cast<CRawBtnCtrl*>(Child(kBarAction))) {
        if (char16_t const* caption = ActionModeCaption(mode))
            action->SetText(LobbyText(caption), 0);
        // Mode 2 turns the button into a check box that stays pressed; any other mode makes it a
        // plain button again. Mode 0 hides it.
        action->m_checkMode = mode == 2 ? std::uint32_t(BTN_CHECK_BOX) : 0u;
        action->Show(mode != 0 ? 1 : 0, mode != 0 ? 1 : 0);
    }
    UpdateAll();
}

// Rebuilds the slots from the shop's catalogue and the owned items. BuildBarRows picks the codes;
// this function turns each into a list record, fills in names and counts, and goes back to the
// first page. It is called again whenever items or use counters change.
void CMainBar::RefillItemList()
{
    auto* list = dynamic_cast<PInvenList*>(Child(kBarItems));
    if (!list)
        return;
    ILobbyHost& h = LobbyHost();
    SBarContext ctx;
    ctx.testServer = h.IsFeatureOn(27);
    ctx.pcRoom = h.IsPCRoom() || ctx.testServer;
    ctx.screenLetter = static_cast<char16_t>(GetLocationCode(GetMainScreen()));
    ctx.cardScreen = dynamic_cast<CCardPane*>(GetMainScreen()) != nullptr;
    // The card screen keeps no card mode of its own yet: its term items
    // list as plain rows.
    const SItemAllowanceFacts facts = ItemAllowanceFactsOf(0);
    ctx.member = facts.membership;
    ctx.pcRoomBonus8 = facts.pcRoomQualifies;
    if (FreeData const* uses = CMyInfo::GetInstance()->FindFreeData(kRecoveryCounterRecord))
        ctx.recoveryUsesDigits = uses->m_nArg1;
    std::vector<SBarProduct> catalogue = BarSources().catalogue ? BarSources().catalogue() : std::vector<SBarProduct> {};
    std::vector<SBarOwned> owned = BarSources().owned ? BarSources().owned() : std::vector<SBarOwned> {};
    std::vector<SBarRow> rows = BuildBarRows(catalogue, owned, BarCounters(), ctx, list->Rows());
    std::vector<std::uint32_t> ownedNow;
    for (SBarOwned const& o : owned)
        ownedNow.push_back(o.code);
    list->Items().RemoveAll();
    for (SBarRow const& r : rows) {
        ZRef<SBarItemRow> item = new SBarItemRow();
        item->code = r.code;
        // -1 marks an empty slot (code 0), 0 a row from the catalogue and 3 a held item. Only held
        // rows get the new mark and a count.
        item->recordKind = r.code == 0 ? -1 : r.fromCatalogue ? 0 : 3;
        item->freeSource = r.kind;
        if (item->recordKind == 3) {
            // New means held now but not at the refill before. With A and B held before and A, B
            // and C now, only C is marked. The first refill marks nothing, as there is nothing to
            // compare with, and the next refill takes the mark away again.
            item->newFlag = m_refilledOnce && std::find(m_ownedBefore.begin(), m_ownedBefore.end(), r.code) ==
                                                  m_ownedBefore.end();
            if (CUserItemPool* pool = CUserItemPool::Published())
                if (OBUserInventory const* held = pool->FindItem(r.code))
                    item->ownedCount = held->Count();
        }
        // Names come from the catalogue for held rows too. The test on r.code keeps an empty slot
        // from matching a product with code 0.
        for (SBarProduct const& p : catalogue)
            if (p.code == r.code && r.code) {
                item->name = p.name;
                item->second = p.second;
                item->description = p.description;
                break;
            }
        list->Items().Add(item);
    }
    // Replaced only after the rows are built, since the loop above compares against the older
    // list.
    m_ownedBefore = std::move(ownedNow);
    m_refilledOnce = true;
    std::string codes;
    for (SBarRow const& r : rows)
        codes += (codes.empty() ? "" : " ") + std::to_string(r.code) + (r.fromCatalogue ? "" : "*");
    LogInfo("[CMainBar] item list (* held): %s", codes.c_str());
    list->SetPage(0);
    UpdateAll();
}

// The argument is a "disable" flag: nonzero closes the windows and turns both buttons off, 0 turns
// them on again.
void CMainBar::EnableChatAndGifts(int disable)
{
    // Disabled, the buttons' windows close first: the chat dialog, the
    // gift box and a shown music panel.
    if (disable) {
        SModeHooks const& m = ModeHooks();
        // The hook toggles, so it may run only while the dialog is shown; otherwise this would
        // open the chat.
        if (m.chatDialogShown && m.chatDialogShown() && m.toggleChatDialog)
            m.toggleChatDialog();
        if (CPane* root = CPaneMan::PublishedRoot()) {
            if (ZRef<CGiftDialog> gifts = root->GetNthDescendant<CGiftDialog>(0, false))
                gifts->Close();
            if (ZRef<CBgmDialog> music = root->GetNthDescendant<CBgmDialog>(0, true))
                music->Close();
        }
    }
    for (int c : {kBarChat, kBarGiftNew})
        if (CPane* p = Child(c))
            p->Enable(disable ? 0 : 1);
}

void CMainBar::Blink(int child, int on)
{
    if (auto* b = dynamic_cast<CRawBtnCtrl*>(Child(child)))
        b->SetBlink(on);
}

void CMainBar::ShowSlideMessage(std::u16string const& text)
{
    // A slide without a layer has been closed elsewhere. The reference is dropped so that a new
    // slide is made instead of text going into a dead pane.
    if (m_slide && !m_slide->GetLayer())
        m_slide = nullptr;
    CPane* root = CPaneMan::PublishedRoot();
    if (!m_slide) {
        ZRef<CPane> slide = new TClosePane<CPane>();
        if (!root || !LoadLayout(slide.get(), kSlideLayout, root, 2, -1, 0))
            return;
        slide->InitialUpdateAll();
        PANERECT r = slide->GetRect();
        // A new slide starts at the right edge with its top on kSlideBottom, just below its
        // resting place, so that it can rise from there.
        slide->SetPosition(kScreenWidth - (r.right - r.left), kSlideBottom, 0);
        m_slide = slide;
    } else {
        // A slide already up is reused for the new text. Its pending timers are stopped, or the
        // earlier message's timeout would take the new one down too soon.
        KillTimer(kTimerSlideDown);
        KillTimer(kTimerSlideClose);
    }
    SetPaneText(m_slide->GetChildByIndex(1), text);
    PANERECT r = m_slide->GetRect();
    // The layer glides over kSlideMoveMs, while the pane's rectangle below is set to the end
    // position at once. For a slide 60 high the top ends at kSlideBottom - 60. The height is
    // worked out from the rectangle, so this also holds when the slide was on its way down.
    if (IOBPaneLayer* l = m_slide->GetLayer())
        l->GetPosVec()->MoveTo(r.left, kSlideBottom - (r.bottom - r.top), kSlideMoveMs, true);
    m_slide->SetRect(0, r.left, kSlideBottom - (r.bottom - r.top), r.right, kSlideBottom);
    SetTimer(kTimerSlideDown, kSlideStayMs, 0);
}

// Unlike ShowSlideMessage this never replaces a message that is up: it returns false and the
// caller keeps the line. True means the line is on screen; false also comes back when the slide's
// layout did not load.
bool CMainBar::OfferNoticeLine(std::u16string const& text)
{
    if (m_slide && m_slide->GetLayer())
        return false;
    ShowSlideMessage(text);
    return m_slide != nullptr;
}

void CMainBar::HideSlideMessage()
{
    if (m_slide && !m_slide->GetLayer())
        m_slide = nullptr;
    if (!m_slide)
        return;
    PANERECT r = m_slide->GetRect();
    if (IOBPaneLayer* l = m_slide->GetLayer())
        l->GetPosVec()->MoveTo(r.left, kSlideBottom, kSlideMoveMs, true);
    m_slide->SetRect(0, r.left, kSlideBottom, r.right, kSlideBottom + (r.bottom - r.top));
    // The slide is closed only after the time its move takes; closing it here would cut the motion
    // off.
    SetTimer(kTimerSlideClose, kSlideMoveMs, 0);
}

void CMainBar::StartFriendBlink()
{
    // Setting the count back to 0 starts the full run of swaps again, also when a blink is already
    // going.
    m_friendBlinkCount = 0;
    SetTimer(kTimerFriendBlink, kFriendBlinkMs, 0);
    if (CPane* friends = Child(kBarFriends))
        ShowChild(Child(kBarFriendMarker), friends->IsVisible());
}

void CMainBar::StopFriendBlink()
{
    // The timer is left alone: its next tick finds the count past the limit, puts the plain image
    // back and ends the timer. That needs kFriendBlinkStopped to be greater than kFriendBlinkSwaps
    // - 1.
    m_friendBlinkCount = kFriendBlinkStopped;
    CPane* friends = Child(kBarFriends);
    ShowChild(Child(kBarFriendMarker), friends && friends->IsVisible() && MainBarHost().HasFriends());
}

void CMainBar::OnFriendRequest()
{
    StartFriendBlink();
    if (PUserPopup* popup = OpenedUserPopup())
        popup->UpdateFriendRequestLabel();
}

void CMainBar::RefreshFriendRequestSignal()
{
    // Ends a blink in the same way as StopFriendBlink, but here the marker depends on waiting
    // requests and not on having friends.
    m_friendBlinkCount = kFriendBlinkStopped;
    CPane* friends = Child(kBarFriends);
    ShowChild(Child(kBarFriendMarker), friends && friends->IsVisible() && !FriendStore().Requests().empty());
}

void CMainBar::SwapFriendImage()
{
    CPane* friends = Child(kBarFriends);
    if (m_friendBlinkCount > kFriendBlinkSwaps - 1) {
        KillTimer(kTimerFriendBlink);
        if (friends)
            friends->SetBkImage(kFriendImage, 0, 0);
        return;
    }
    // Even counts show the plain image and odd ones the lit image, so the first tick (count 0) is
    // plain and the second is lit.
    if (friends)
        friends->SetBkImage(m_friendBlinkCount % 2 == 0 ? kFriendImage : kFriendImageLit, 0, 0);
    ++m_friendBlinkCount;
}

void CMainBar::ShowQuestMarker(bool show) { ShowChild(Child(kBarQuestMarker), show); }

// Works as a toggle: an open guide is closed, else the guide opens on the page that fits the main
// screen.
void CMainBar::OpenGuide()
{
    // Set even when the call ends up closing the guide. OnUpdate reads this flag, so the marker
    // does not come back on the next refresh.
    m_guideOpened = 1;
    ShowChild(Child(kBarGuideMarker), false);
    if (PGuideMain* open = FindGuideMain()) {
        open->Close();
        LogInfo("[CMainBar] guide closed");
        return;
    }
    // The screen's page is adjusted before use: 21 and 22 have no page of their own and become 0;
    // 8 becomes 11 when both room flags are set; 6 becomes 12 unless the screen shows the
    // manager's own saved team. Page 0 leads to the general "no guide" view below.
    int page = GetGuidePage(GetMainScreen());
    if (page == 21 || page == 22)
        page = 0;
    CGameContext const& ctx = *CGameContext::GetInstance();
    if (page == 8 && ctx.roomFlagA != 0 && ctx.roomFlagB != 0)
        page = 11;
    if (page == 6) {
        auto* team = dynamic_cast<CTeamMgmtPane*>(GetMainScreen());
        if (!(team && team->IsOwnSavedTeam() != 0))
            page = 12;
    }
    LogInfo("[CMainBar] guide for page %d", page);
    SendPacket(CSendPacket(kGuideOpenMessage), 0, 0);
    ZRef<PGuideMain> guide = CreateGuideMain();
    if (!guide)
        return;
    if (page != 0) {
        PGuideMsg* menu = guide->Menu();
        // With a menu for the page the talk pane is hidden and the guide is moved above the bar.
        // Without one the new guide is closed again, so that no empty window stays behind.
        if (menu && menu->ShowMenuDialog(page)) {
            if (PGuideTalk* talk = guide->Talk())
                talk->Show(0, 0);
            PlaceGuideAboveBar(guide.get());
        } else {
            guide->Close();
        }
        return;
    }
    if (guide->OpenNoGuide())
        PlaceGuideAboveBar(guide.get());
}

// Returns 1 only when this call started the countdown. It applies to match kind 6 alone, and a
// room that is no longer all ready stops a running countdown.
int CMainBar::StartRoomMasterCountdown()
{
    IMainBarHost& b = MainBarHost();
    if (b.RoomMatchKind() != 6)
        return 0;
    if (!b.RoomAllReady()) {
        StopRoomMasterCountdown();
        return 0;
    }
    // A repeated call while it runs must not touch m_countdownStart, or the master would get the
    // full time again.
    if (m_countdownRunning)
        return 0;
    m_countdownStart = LobbyHost().Milliseconds();
    m_countdownRunning = 1;
    // The timer's value carries the last announced number, beginning with the full time.
    // CountdownStep sees that number as unchanged, so the starting number itself is not shown.
    SetTimer(kTimerCountdown, kCountdownTickMs, kCountdownSeconds);
    return 1;
}

void CMainBar::StopRoomMasterCountdown()
{
    KillTimer(kTimerCountdown);
    m_countdownRunning = 0;
    m_countdownStart = 0;
}

void CMainBar::CountdownTick(std::uint32_t value)
{
    KillTimer(kTimerCountdown);
    m_countdownRunning = 0;
    // The remaining time comes from the clock and not from counting ticks, so late or lost ticks
    // do not lengthen the countdown.
    const SCountdownStep s = CountdownStep(static_cast<int>(value), LobbyHost().Milliseconds() - m_countdownStart);
    if (!s.expired) {
        // The timer is set anew on each tick because its value has to change with the announced
        // number.
        SetTimer(kTimerCountdown, kCountdownTickMs, static_cast<std::uint32_t>(s.restartValue));
        m_countdownRunning = 1;
        if (s.show)
            MainBarHost().ShowCountdown(s.restartValue);
        return;
    }
    // The countdown ends on every client that runs it, but only the room master's announces the
    // timeout and reports it.
    if (!MainBarHost().IsRoomMaster())
        return;
    ScreenServices().PostAnnouncement(LobbyText(kMasterExpelled), 1, 0);
    if (CPane* screen = GetMainScreen())
        screen->SendPacket(CSendPacket(kRoomMasterTimeoutMessage), kRoomMasterTimeoutReply, kMenuReplyTimeoutMs);
}

// Shows the gift button while any gift is unaccepted, and announces the first one that is newer
// than the last look into the gift box. It returns after that one, so several new gifts give a
// single slide. Only when none is new does it reach the end and stop the blinking.
void CMainBar::CheckNewGifts()
{
    ShowChild(Child(kBarGiftNew), false);
    ShowChild(Child(kBarGiftWarning), false);
    const bool seenNever = m_lastGiftSeen.wYear == 0;
    for (SBarGift const& g : MainBarHost().Gifts()) {
        if (g.accepted)
            continue;
        ShowChild(Child(kBarGiftNew), true);
        // A gift that is as old as the last look or older keeps the button visible but is not
        // announced again.
        if (!seenNever && SecondsBetween(m_lastGiftSeen, ParseDateText(g.receiveTime)) <= 0)
            continue;
        // The sender is another manager: his name is escaped before it goes
        // into the slide's markup.
        std::u16string from = !g.sender.empty() ? LobbyFormat(kGiftFrom, EscapeMarkupText(g.sender).c_str())
                                                : LobbyText(g.kind == u'P' ? kGiftPromotion : kGiftOperator);
        ShowSlideMessage(LobbyFormat(kGiftArrived, from.c_str()));
        Blink(kBarGiftNew, 1);
        // A gift in its last day also gets the warning, which a timer hides after five seconds.
        if (g.daysLeft <= 1) {
            ShowChild(Child(kBarGiftWarning), true);
            SetTimer(kTimerGiftWarning, 5000, 0);
        }
        return;
    }
    Blink(kBarGiftNew, 0);
}

// Reminds a manager of an unopened treasure box for his exact level. Level 12, for instance, has
// no box and ends here. At level 1 the reminder opens at once; at the other levels the server is
// asked, and message 354 is what opens it.
void CMainBar::RunLevelBoxCheck()
{
    const int level = LobbyHost().ManagerLevel();
    const std::uint32_t item = LevelBoxItem(level);
    if (!item || LobbyHost().OwnedItemCount(item) <= 0)
        return;
    if (level == 1) {
        ShowLevelBoxReminder(1);
        return;
    }
    CSendPacket p(kLevelBoxMessage);
    p.WriteU32(kLevelBoxQuery);
    p.WriteU32(static_cast<std::uint32_t>(level));
    SendPacket(p, 0, 0);
}

// 1 and 45 have texts of their own: the first is used from the inventory without a level to wait
// for, the last gives no further box. The rest name the level twice and then the next box.
void CMainBar::ShowLevelBoxReminder(int n)
{
    ZRef<PGuideMain> guide = CreateGuideMain();
    if (!guide)
        return;
    std::u16string head, text;
    if (n == 1) {
        head = LobbyText(kLevel1Head);
        text = LobbyText(kLevel1Text);
    } else if (n == 45) {
        head = LobbyFormat(kLevelHead, 45);
        text = LobbyFormat(kLevel45Text, 45, 45);
    } else {
        head = LobbyFormat(kLevelHead, n);
        text = LobbyFormat(kLevelText, n, n, NextLevelBox(n));
    }
    guide->OpenTextList(LobbyText(kLevelBoxTitle), head, text);
    PlaceGuideAboveBar(guide.get());
    // Set only once the guide is really up, so a failed creation leaves the reminder due. Message
    // 11 clears it again.
    m_levelBoxShown = 1;
}

void CMainBar::UpdateClubSignals()
{
    ILobbyHost& h = LobbyHost();
    // Without the club feature, the club model or the layout, the signals and the locker button go
    // away together and nothing below applies.
    if (!(h.IsFeatureOn(26) && h.ClubModelLoaded() && m_layoutLoaded)) {
        ShowChild(Child(kBarLockerMarker), false);
        ShowChild(Child(kBarLocker), false);
        ShowChild(Child(kBarChatMarker), false);
        Blink(kBarChat, 0);
        return;
    }
    if (h.HasOwnClub()) {
        // A member keeps the new-post signal until the board is read.
        if (!h.ClubLockerNotice()) {
            ShowChild(Child(kBarLockerMarker), false);
            Blink(kBarLocker, 0);
        }
        return;
    }
    ShowChild(Child(kBarLockerMarker), false);
    Blink(kBarLocker, 0);
    if (CPane* root = CPaneMan::PublishedRoot()) {
        // The manager has no club, perhaps no longer, so windows that show a club's locker room or
        // a visit are closed along with the signals.
        if (ZRef<PClubLockerRoomPopup> open = FindPane<PClubLockerRoomPopup>(root, false))
            open->Close();
        if (ZRef<PClubVisitPopup> visit = FindPane<PClubVisitPopup>(root, false))
            visit->Close();
    }
    ShowChild(Child(kBarChatMarker), false);
    Blink(kBarChat, 0);
}

void CMainBar::ArrangeButtons()
{
    static constexpr int kRow[] = {kBarChat,   kBarGuide,      kBarGuideMarker, kBarFriends,
                                   kBarFriendMarker, kBarSearch, kBarSearchImage, kBarEventSearch,
                                   kBarEventSearchImage, kBarGiftNew, kBarGift, kBarMemo, kBarMemoMarker};
    // The row is placed by stored x positions, so a layout that gave too few children is left as
    // it is instead of being indexed past its end.
    if (m_layoutX.size() <= static_cast<size_t>(kBarGiftWarning))
        return;
    ILobbyHost& h = LobbyHost();
    const bool club = h.IsFeatureOn(26) && h.ClubModelLoaded();
    if (club) {
        ShowChild(Child(kBarLocker), true);
        if (CPane* chat = Child(kBarChat))
            chat->SetTooltipText(LobbyText(kChatTipClub));
    } else {
        ShowChild(Child(kBarLockerMarker), false);
        ShowChild(Child(kBarLocker), false);
        if (CPane* chat = Child(kBarChat))
            chat->SetTooltipText(LobbyText(kChatTip));
    }
    // Without the locker button the row moves left by the distance between locker and chat,
    // closing the gap. With the locker at 160 and the chat at 200 the shift is 40 and the chat
    // lands on 160. It is taken from the recorded positions, so repeated updates do not push the
    // buttons further.
    const int shift = club ? 0 : std::abs(m_layoutX[kBarChat] - m_layoutX[kBarLocker]);
    for (int c : kRow)
        if (CPane* p = Child(c)) {
            int x, y;
            p->GetPosition(x, y);
            p->SetPosition(m_layoutX[static_cast<size_t>(c)] - shift, y, 0);
        }
}

// Finds the item record behind the slot and fills one of two tooltips from it. An empty slot or an
// item without text shows nothing.
void CMainBar::ShowItemTooltip(int row)
{
    auto* list = dynamic_cast<PInvenList*>(Child(kBarItems));
    CPane* rowPane = list ? list->GetChildByIndex(row) : nullptr;
    auto* item = rowPane ? dynamic_cast<SBarItemRow*>(dynamic_cast<CCtrl*>(rowPane)->m_itemData.get()) : nullptr;
    if (!item)
        return;
    const std::u16string text = ItemTooltipText(item->code, item->name, item->second, item->description);
    if (text.empty())
        return;
    // A card-term item names its period too: none for an unlimited one,
    // else what the owned item has left.
    const bool term = IsUniformCardTermItem(item->code);
    CPane* tip = Child(term ? kBarTooltipTerm : kBarTooltip);
    if (!tip)
        return;
    // The period line is written only for an item that is found in the user's pool.
    if (term)
        if (CUserItemPool* pool = CUserItemPool::Published())
            if (OBUserInventory const* held = pool->FindItem(item->code))
                SetPaneText(tip->GetChildByIndex(2),
                            IsUnlimitedTermItem(item->code) ? LobbyText(u"기간 제한 없음")
                                                            : ToU16String(held->GetRemainingTimeText()));
    SetPaneText(tip->GetChildByIndex(1), text);
    int rx, ry, tx, ty;
    rowPane->GetPosOnRoot(rx, ry);
    tip->GetPosition(tx, ty);
    int bx, by;
    GetPosOnRoot(bx, by);
    // GetPosOnRoot gives root coordinates while a child is placed relative to the bar, so the
    // bar's own x is taken off. The tooltip keeps its height and moves sideways only.
    tip->SetPosition(rx - bx, ty, 0);
    tip->Show(1, 0);
    LogInfo("[CMainBar] tooltip of item %u in slot %d shown", item->code, row);
}

void CMainBar::HideItemTooltips()
{
    for (int c : {kBarTooltip, kBarTooltipTerm})
        if (CPane* p = Child(c); p && p->IsVisible())
            p->Show(0, 0);
}

// ------------------------------------------------------------ updates

void CMainBar::OnUpdate()
{
    TAutoPrevNextCtrl::OnUpdate();
    m_oneShot = 0;
    ILobbyHost& h = LobbyHost();
    if (h.HasLeague()) {
        const int level = h.ManagerLevel();
        SetPaneText(Child(kBarLevel), LobbyFormat(u"%d", level));
        SetPaneText(Child(kBarName), h.ManagerNameMarkup());
        // The percentage is the way from this level's experience to the next one's. With 1000 and
        // 3000 as the bounds, 1500 gives 500 * 100 / 2000 = 25. The check on next avoids a
        // division by zero where the table does not rise. The product is taken in 64 bits, as 32
        // would overflow from 21,474,837 points into the level.
        const std::int32_t xp = h.ManagerExperience(), need = h.LevelExperience(level),
                           next = h.LevelExperience(level + 1);
        const int percent = xp > need && next > need ? static_cast<int>((std::int64_t(xp) - need) * 100 / (next - need)) : 0;
        SetPaneText(Child(kBarPercent), LobbyFormat(u"%d", percent));
        // The other nations' layouts give the percentage less room.
        if (h.Nation() != 0) {
            if (auto* pct = dynamic_cast<CFontCtrl*>(Child(kBarPercent)))
                pct->SetFontSize(12, 0);
            if (CPane* pct = Child(kBarPercent)) {
                pct->SetRect(0, 86, 113, 108, 127);
                if (auto* t = dynamic_cast<CFontCtrl*>(pct))
                    t->Relayout();
            }
            if (CPane* label = Child(kBarPercentLabel)) {
                label->SetRect(0, 109, 113, 121, 127);
                if (auto* t = dynamic_cast<CFontCtrl*>(label))
                    t->Relayout();
            }
        }
        // The list is asked for once right away and then by the timer. The flag keeps later
        // updates from sending the request again.
        if (!m_giftPollStarted) {
            CSendPacket p(kGiftListMessage);
            p.WriteU32(h.MyUserNumber());
            p.WriteU8(1);
            SendPacket(p, 0, 0);
            m_giftPollStarted = 1;
            SetTimer(kTimerGiftPoll, kGiftPollMs, 0);
        }
        // The marker invites managers up to level 30 to the guide until they have clicked it once.
        ShowChild(Child(kBarGuideMarker), level <= 30 && !m_guideOpened);
    }
    ShowChild(Child(kBarFrame), true);
    ShowChild(Child(kBarHidden1), false);
    if (m_layoutLoaded) {
        const bool memos = h.IsFeatureOn(11);
        ShowChild(Child(kBarMemo), memos);
        ShowChild(Child(kBarMemoMarker), memos && MainBarHost().MemoState() == 1);
    }
    // The running searches name themselves: the World Cup PVP entry, the
    // super tournament's, else the special event's.
    const SearchKind search = RunningSearch();
    // Each branch also hides the other pair of search panes, so a search that gives way to another
    // does not leave its text behind.
    if (search == SearchKind::WorldCup || search == SearchKind::SuperTournament) {
        SetPaneText(Child(kBarSearch), LobbyText(search == SearchKind::WorldCup ? kWorldCupSearching
                                                                                  : kSuperTournamentSearching));
        ShowChild(Child(kBarSearch), true);
        ShowChild(Child(kBarSearchImage), true);
        ShowChild(Child(kBarEventSearch), false);
        ShowChild(Child(kBarEventSearchImage), false);
    } else if (search == SearchKind::SpecialEvent) {
        SetPaneText(Child(kBarEventSearch), LobbyText(kSpecialEventSearching));
        ShowChild(Child(kBarEventSearch), true);
        ShowChild(Child(kBarEventSearchImage), true);
        ShowChild(Child(kBarSearch), false);
        ShowChild(Child(kBarSearchImage), false);
    } else {
        for (int c : {kBarSearch, kBarSearchImage, kBarEventSearch, kBarEventSearchImage})
            ShowChild(Child(c), false);
        SetPaneText(Child(kBarSearch), u"");
        SetPaneText(Child(kBarEventSearch), u"");
    }
    // The club signals come first and may hide the locker button; ArrangeButtons then decides on
    // its visibility and the row's shift together. It waits for the layout because it needs the
    // recorded positions.
    UpdateClubSignals();
    if (m_layoutLoaded)
        ArrangeButtons();
    CPane* friends = Child(kBarFriends);
    CPane* root = CPaneMan::PublishedRoot();
    CPane* screen = root ? GetMainScreen(root) : nullptr;
    // The friends button belongs to these six lobby screens. With no root there is no screen, and
    // the button stays hidden.
    const bool lobbyScreen = IsMainScreenOf(EMainScreen::LeaguePlay, screen) ||
                             IsMainScreenOf(EMainScreen::MultiPlay, screen) ||
                             IsMainScreenOf(EMainScreen::WorldCupLobby, screen) ||
                             IsMainScreenOf(EMainScreen::Fellowship, screen) || IsMainScreenOf(EMainScreen::Club, screen) ||
                             IsMainScreenOf(EMainScreen::WorldTourLobby, screen);
    ShowChild(friends, lobbyScreen);
    ShowChild(Child(kBarFriendMarker), lobbyScreen && MainBarHost().HasFriends());
}

int CMainBar::OnChildShown(CPaneID* id, std::intptr_t param)
{
    // A call without a child id concerns the bar as a whole: it has come into view, so everything
    // that changed meanwhile is read again.
    if (!id && m_layoutLoaded && IsVisible())
        UpdateAll();
    return TAutoPrevNextCtrl::OnChildShown(id, param);
}

void CMainBar::OnTimer(std::int32_t id, std::uint32_t value)
{
    // Timers go on firing until killed. The idle animation and the gift poll are meant to repeat,
    // the friend blink ends itself in SwapFriendImage, and the countdown sets itself anew in
    // CountdownTick. The others kill themselves first and so act once.
    TAutoPrevNextCtrl::OnTimer(id, value);
    if (id == kTimerIdleAnim) {
        if (auto* action = dynamic_cast<CImgCtrl*>(Child(kBarAction)))
            action->PlayFrames();
    } else if (id == kTimerGiftPoll) {
        CSendPacket p(kGiftListMessage);
        p.WriteU32(LobbyHost().MyUserNumber());
        p.WriteU8(1);
        SendPacket(p, 0, 0);
    } else if (id == kTimerGiftWarning) {
        ShowChild(Child(kBarGiftWarning), false);
        KillTimer(id);
    } else if (id == kTimerSlideDown) {
        KillTimer(id);
        HideSlideMessage();
    } else if (id == kTimerSlideClose) {
        KillTimer(id);
        if (m_slide)
            m_slide->Close();
        // Cleared before the host is asked for the next friend login, so that a line offered from
        // there finds the slide free.
        m_slide = nullptr;
        MainBarHost().ShowNextFriendLogin();
    } else if (id == kTimerFriendBlink) {
        SwapFriendImage();
    } else if (id == kTimerChatBlink) {
        KillTimer(id);
        Blink(kBarChat, 0);
    } else if (id == kTimerLockerBlink) {
        KillTimer(id);
        Blink(kBarLocker, 0);
    } else if (id == kTimerItemsAgain) {
        KillTimer(id);
        RefillItemList();
        // From here on HandleUserData takes the server's user data; while the flag is unset it
        // ignores it.
        m_itemListReady = 1;
    } else if (id == kTimerCountdown) {
        CountdownTick(value);
    }
}

// ------------------------------------------------------------ input

void IMainBarHost::OpenLockerRoom() { ShowClubLockerRoomPopup(); }

// True when this user sits in a co-op waiting room on a side that plays its lead's own squad. The
// action button then checks contracts before going on.
bool CMainBar::CoopRoomOwnSquadLead(CPane* screen)
{
    CGameContext const& ctx = *CGameContext::GetInstance();
    if (!ctx.IsCoopMatch() || !IsMainScreenOf(EMainScreen::WaitingRoom, screen))
        return false;
    const std::uint8_t mine = ctx.GetMySlot();
    if (mine == kNoSlot || mine > 100)
        return false;
    // Sides are blocks of five slots and the lead has the first one: slot 7 gives 7 - 2 = 5, and
    // slot 3 gives 0. An empty lead slot gives false.
    USERINFO const* first = ctx.FindUserBySlot(static_cast<std::uint8_t>(mine - mine % 5));
    return first && first->teamAttribute == 0;
}

int CMainBar::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    ILobbyHost& h = LobbyHost();
    switch (Clicked(id)) {
    case kBarChat:
        ShowChild(Child(kBarChatMarker), false);
        Blink(kBarChat, 0);
        MainBarHost().OpenChat();
        return 1;
    case kBarProfile: MainBarHost().OpenProfile(); return 1;
    case kBarGuide:
        if (h.IsFeatureOn(27)) {
            h.ShowMessage(LobbyText(kTestServerText), 1);
            return 1;
        }
        // With an event menu to offer, the guide button opens that menu on hover, so a click has
        // nothing left to do.
        if (h.IsFeatureOn(24) && !h.EventMenuText().empty())
            return 1;
        OpenGuide();
        return 1;
    case kBarFriends: MainBarHost().OpenFriends(); return 1;
    case kBarLocker: {
        if (!(h.IsFeatureOn(26) && h.ClubModelLoaded()))
            return 1;
        if (!h.HasOwnClub()) {
            h.ShowMessage(LobbyText(kJoinAClub), 1);
            ShowChild(Child(kBarLockerMarker), false);
            return 1;
        }
        CPane* root = CPaneMan::PublishedRoot();
        // A locker room that is already on screen gets a message instead of a second window. This
        // is tested before the game check, so its message wins when both apply.
        if (root && (FindPane<PClubLockerRoom>(root, true) || FindTopChild<PClubLockerRoomPopup>())) {
            h.ShowMessage(LobbyText(kLockerAlreadyOpen), 1);
            return 1;
        }
        if (InAGame(root ? GetMainScreen(root) : nullptr)) {
            h.ShowMessage(LobbyText(kNoLockerInGame), 1);
            return 1;
        }
        MainBarHost().OpenLockerRoom();
        ShowChild(Child(kBarLockerMarker), false);
        Blink(kBarLocker, 0);
        return 1;
    }
    case kBarMemo: OpenMemoBox(); return 1;
    case kBarGiftNew:
    case kBarGift:
        MainBarHost().OpenGiftBox();
        // The time is set before the check, so the gifts that have arrived by now count as seen
        // and the blinking stops. The button stays while any gift is unaccepted.
        m_lastGiftSeen = h.LocalTime();
        CheckNewGifts();
        return 1;
    case kBarMove: {
        CMyInfo* me = CMyInfo::GetInstance();
        if (me->m_bingoCardOffer) {
            // Moving on gives up the bingo card the offer holds.
            CMyBingoPool* bingo = CMyBingoPool::Published();
            // The question comes only with three or more open boards; with two the offer is given
            // up without asking. A refusal returns before the offer is cleared, so it stands for
            // the next click.
            if (bingo && bingo->CountOpenBoards() >= 3 && !h.ShowMessage(LobbyText(kBingoMoveQuestion), 2))
                return 1;
            me->m_bingoCardOffer = 0;
            SendPacket(CSendPacket(kBingoMoveMessage), 0, 0);
        }
        m_contractCheckPending = 0;
        // The click is passed on as an application event; the bar itself does not change the
        // screen.
        if (CPaneMan* pm = CPaneMan::Published())
            pm->PostAppEvent(IE_APP2049, kBarMove);
        return 1;
    }
    case kBarAction: {
        CPane* root = CPaneMan::PublishedRoot();
        CPane* screen = root ? GetMainScreen(root) : nullptr;
        // On these two screens mode 1 works by hover: OnChildMouseEnter posts the event, and a
        // click must not post it a second time.
        if ((IsMainScreenOf(EMainScreen::LeaguePlay, screen) || IsMainScreenOf(EMainScreen::MultiPlay, screen)) &&
            m_actionMode == 1)
            return 1;
        if (m_contractCheckPending) {
            const int r = h.CheckExpiringContracts(screen);
            // 0 and 4 stop the press here. 2 and 3 let it through and end the pending check; any
            // other result lets it through but asks again on the next press.
            if (r == 0 || r == 4)
                return 1;
            if (r == 2 || r == 3)
                m_contractCheckPending = 0;
        } else if (CoopRoomOwnSquadLead(screen)) {
            // A co-op side playing its lead's own squad spends the players'
            // contract matches: the expiring ones are offered first.
            const int r = h.CheckExpiringContracts(screen);
            if (r == 0 || r == 4) {
                if (auto* action = dynamic_cast<CRawBtnCtrl*>(Child(kBarAction))) {
                    // The press does not go through, so its check is taken back; in mode 2 the
                    // button would otherwise look ready while nothing was sent.
                    action->SetCheck(0, 0);
                    action->PlayFrames();
                }
                return 1;
            }
        }
        if (CPaneMan* pm = CPaneMan::Published())
            pm->PostAppEvent(IE_APP2050, kBarAction);
        return 1;
    }
    // World Cup PVP: the search button's menu while an entry waits, centred
    // over the button and 5 pixels above it.
    case kBarSearch: {
        // Else the super tournament's menu while its search runs.
        SModeHooks const& m = ModeHooks();
        if (WorldCupEntryPending()) {
            if (m.openWorldCupPvpMenu)
                m.openWorldCupPvpMenu(Child(kBarSearch));
        } else if (OBSuperTournamentHistories::GetInstance()->m_values[0]) {
            if (m.openSuperTournamentMenu)
                m.openSuperTournamentMenu(Child(kBarSearch));
        }
        return 1;
    }
    case kBarEventSearch:
        // The state is tested again at the click, since the search may have ended after the button
        // was last drawn.
        if (CEuro2012ClientMgr::GetInstance()->m_nState == CEuro2012ClientMgr::STATE_SEARCHING &&
            ModeHooks().openSpecialEventMenu)
            ModeHooks().openSpecialEventMenu(Child(kBarEventSearch));
        return 1;
    case kBarQuests:
        if (h.IsFeatureOn(27)) {
            h.ShowMessage(LobbyText(kTestServerText), 1);
            return 1;
        }
        // While a weekly mission runs the quest menu opens on hover instead.
        if (!WeeklyMission())
            MainBarHost().OpenQuests();
        return 1;
    default: return TAutoPrevNextCtrl::OnChildBtnClicked(id, param);
    }
}

int CMainBar::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ILobbyHost& h = LobbyHost();
    // A path of two steps that begins with the item list names one of its slots; the second step
    // is the slot's row.
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kBarItems) {
        ShowItemTooltip(CPaneID::GetIndex(id, 1));
        return 1;
    }
    switch (Clicked(id)) {
    case kBarAction: {
        // The idle animation rests while the pointer is on the button. OnChildMouseLeave starts
        // its timer again.
        KillTimer(kTimerIdleAnim);
        CPane* root = CPaneMan::PublishedRoot();
        CPane* screen = root ? GetMainScreen(root) : nullptr;
        const bool lobbyScreen =
            IsMainScreenOf(EMainScreen::LeaguePlay, screen) || IsMainScreenOf(EMainScreen::MultiPlay, screen);
        if (!lobbyScreen && IsMainScreenOf(EMainScreen::WaitingRoom, screen) &&
            CGameContext::GetInstance()->IsCoopMatch()) {
            // What the team the co-op room plays costs everybody.
            USERINFO const* first = CGameContext::GetInstance()->FindUserBySlot(0);
            SetPaneText(Child(kBarBalloonText), LobbyText(!first || first->teamAttribute != 0 ? kCoopStarTeamBalloon
                                                                                                : kCoopOwnTeamBalloon));
            ShowChild(Child(kBarBalloonImage), true);
            ShowChild(Child(kBarBalloonText), true);
        }
        // Hovering opens the play menu, but only while none of the three menu kinds is shown;
        // otherwise moving the pointer in and out would ask for it again each time.
        if (lobbyScreen && m_actionMode == 1 && root && root->CountDescendants<CLeaguePlaymatch>(true) == 0 &&
            root->CountDescendants<CMultiPlaymatch>(true) == 0 && root->CountDescendants<CMultiPlaymatch2>(true) == 0)
            if (CPaneMan* pm = CPaneMan::Published())
                pm->PostAppEvent(IE_APP2050, kBarAction);
        return 1;
    }
    case kBarFriends:
        if (!OpenedUserPopup())
            OpenUserPopup(Child(kBarFriends));
        return 1;
    case kBarGuide:
        if (h.IsFeatureOn(24) && !h.EventMenuText().empty()) {
            CPane* root = CPaneMan::PublishedRoot();
            // Hidden menus are counted as well, so at most one event menu is made however often
            // the pointer comes back.
            if (root && root->CountDescendants<PEventMenu>(false) == 0)
                OpenEventMenu(Child(kBarGuide));
        }
        return 1;
    case kBarQuests:
        if (WeeklyMission() && ModeHooks().hoverQuestButton)
            ModeHooks().hoverQuestButton(Child(kBarQuests));
        return 1;
    default: return TAutoPrevNextCtrl::OnChildMouseEnter(id, param);
    }
}

int CMainBar::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    // Leaving the list or any slot in it hides both tooltips, whichever was shown. The entry test
    // asks for exactly two steps, this one accepts the list itself too.
    if (CPaneID::Length(id) >= 1 && CPaneID::GetIndex(id, 0) == kBarItems) {
        HideItemTooltips();
        return 1;
    }
    if (Clicked(id) == kBarAction) {
        ShowChild(Child(kBarBalloonImage), false);
        ShowChild(Child(kBarBalloonText), false);
        if (auto* action = dynamic_cast<CImgCtrl*>(Child(kBarAction)))
            action->PlayFrames();
        SetTimer(kTimerIdleAnim, kIdleAnimMs, 0);
        return 1;
    }
    return TAutoPrevNextCtrl::OnChildMouseLeave(id, param);
}

// ------------------------------------------------------------ server messages

void CMainBar::HandleUserData(CInPacket& p)
{
    // The whole message is left unread until the item list is ready, clock included.
    if (!m_itemListReady)
        return;
    // The body starts with a SYSTEMTIME of 16 bytes, followed by the kind. The reading order has
    // to match, or the kind would be taken from inside the time.
    SYSTEMTIME t {};
    p.ReadBytes(&t, sizeof(t));
    if (CServerTimeThread* clock = CServerTimeThread::GetInstance())
        clock->SetTime(t);
    // The club league's schedule is read at the last reply's date-time.
    SetMainBarDateTime(t);
    const std::uint8_t kind = p.ReadU8();
    switch (kind) {
    case 0:
    case 1:
        // The box check runs at most once after each message 11, with the first data of kind 0 or
        // 1. The pending flag is cleared even when the reminder was already shown.
        if (!m_levelBoxShown && m_levelBoxCheckPending)
            RunLevelBoxCheck();
        m_levelBoxCheckPending = 0;
        RefillItemList();
        break;
    case 2:
    case 3: CheckNewGifts(); break;
    case 9:
    case 10:
    case 16: RefillItemList(); break;
    default: break;
    }
}

int CMainBar::OnPacket(int type, CInPacket& packet)
{
    // The base class looks at the packet first and may read from it. Unless it handles the packet,
    // the position is put back so that the cases below read from the start of the body.
    const std::uint32_t at = packet.GetReadPos();
    if (TAutoPrevNextCtrl::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    ILobbyHost& h = LobbyHost();
    switch (type) {
    case 11:
        // Starts a new round for the treasure box reminder; the check itself waits for the user
        // data that HandleUserData receives.
        m_levelBoxShown = 0;
        m_levelBoxCheckPending = 1;
        return 0;
    case 37: {
        const bool club = h.IsFeatureOn(26) && h.HasOwnClub();
        if (club && MainBarHost().ClubChatAlert()) {
            // With the chat open the message is already in view, so the signal is cleared.
            // Otherwise the marker stays until the chat is opened, while the blinking stops by
            // itself after kBlinkStopMs.
            if (MainBarHost().ChatOpen()) {
                ShowChild(Child(kBarChatMarker), false);
                KillTimer(kTimerChatBlink);
                Blink(kBarChat, 0);
            } else {
                ShowChild(Child(kBarChatMarker), true);
                SetTimer(kTimerChatBlink, kBlinkStopMs, 0);
                Blink(kBarChat, 1);
            }
        }
        return club ? 0 : 1;
    }
    case 86: MainBarHost().HandShopMessage(packet); return 1;
    case 89: HandleUserData(packet); return 0;
    case 99: {
        std::u16string box;
        // The counters are updated in place, and RefillItemList builds its rows from them, so the
        // list is rebuilt after a successful read. The box text may be empty, and then no message
        // is shown.
        if (ReadItemUseCounters(packet, BarCounters(), ItemAllowanceFactsOf(0).membership, box)) {
            if (!box.empty())
                h.ShowMessage(box, 1);
            RefillItemList();
        }
        return 0;
    }
    case 108: {
        // Read only to step past it; the dialog gets the second number.
        packet.ReadU32();
        const std::uint32_t value = packet.ReadU32();
        MainBarHost().OpenLotteryDialog(value);
        return 1;
    }
    case 155: {
        std::u16string box;
        if (ReadPCRoomItemUse(packet, BarCounters(), box)) {
            if (!box.empty())
                h.ShowMessage(box, 1);
            RefillItemList();
        }
        return 0;
    }
    case 307: {
        std::uint8_t skip[16];
        // The first 16 bytes are passed over to reach the sub-code. Anything but 7 is not for the
        // locker button.
        packet.ReadBytes(skip, sizeof(skip));
        if (packet.ReadU32() != 7)
            return 0;
        const std::uint32_t state = packet.ReadU32();
        // An open locker room popup makes the signal needless, whatever the state says. Otherwise
        // only a club member with state 2 gets the marker, and the blinking ends by its timer
        // while the marker stays.
        if (FindTopChild<PClubLockerRoomPopup>()) {
            ShowChild(Child(kBarLockerMarker), false);
            KillTimer(kTimerLockerBlink);
            Blink(kBarLocker, 0);
        } else if (h.HasOwnClub() && state == 2) {
            Blink(kBarLocker, 1);
            SetTimer(kTimerLockerBlink, kBlinkStopMs, 0);
            ShowChild(Child(kBarLockerMarker), true);
        }
        return 0;
    }
    case 354: {
        // A flag of 0 carries no level: nothing to remind of.
        if (packet.ReadU8() != 0)
            ShowLevelBoxReminder(static_cast<int>(packet.ReadU32()));
        return 0;
    }
    default: return 0;
    }
}
