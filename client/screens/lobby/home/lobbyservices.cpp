// The lobby's frame as the rest of the client reaches it.
#include "client/screens/shop/repurchase.h"
#include "client/screens/league/leaguerecordscreen.h"
#include "client/screens/chat/channelpopup.h"
#include "client/screens/league/leaguenews.h"
#include "client/screens/lobby/home/leagueschedule.h"
#include "client/screens/lobby/home/lobbyservices.h"

#include "client/screens/lobby/matchsimulation.h"
#include "client/screens/shop/repurchase.h"
#include "client/screens/lobby/newteambar.h"
#include "client/screens/trade/playerexchange.h"

#include "client/screens/cards/blackcard.h"
#include "client/screens/cards/worldeleven.h"
#include "client/screens/cards/cardopennational.h"
#include "client/screens/cards/cardpane.h"
#include "client/screens/cards/cardopenwgroup.h"
#include "client/screens/cards/cardstrengthen.h"
#include "client/screens/cards/cardtransferdialog.h"
#include "client/screens/cards/playertransferdialog.h"
#include "client/screens/shop/dailystamp.h"
#include "client/screens/shop/shopitemdlg.h"
#include "client/screens/shop/giftbox.h"
#include "client/screens/squad/packagepopup.h"
#include "client/screens/squad/playermenu.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/repurchasehost.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/newsitems.h"
#include "client/screens/rooms/teammgmtsave.h"

#include "client/screens/rooms/findmatch.h"
#include "client/screens/formation/formationpane.h"

#include "client/data/managers/quickstartmgr.h"
#include "client/bridge/gamecontext.h"
#include "client/data/managers/instantteam.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/parts/leaguegrade.h"
#include "client/screens/team/parts/lineupcheck.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/tournaments/supertournamentroom.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/screens/worldcup/worldcuppvproom.h"

#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/core/app/clientapp.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/useritems.h"
#include "client/screens/lobby/baritems.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/screens/lobby/guide.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/chat/messenger.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/common/obdialog.h"
#include "client/screens/worldcup/ultimatematch.h"
#include "client/screens/squad/quickstart.h"
#include "client/screens/lobby/invenslot.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/mainpane.h"
#include "client/screens/lobby/home/multiplay.h"
#include "client/screens/rooms/matchteamnotices.h"
#include "client/screens/lobby/playmenus.h"
#include "client/screens/rooms/matchinvite.h"
#include "client/screens/lobby/memobox.h"
#include "client/handlers/eventmessages.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/notice/noticepanes.h"
#include "client/ui/notice/sessionnoticehost.h"
#include "client/screens/lobby/home/multiplay.h"
#include "client/screens/tournaments/specialeventscreens.h"

#include <sstream>

namespace {

// Goes up by one for each copy of the shop catalogue made by ShopBarProducts, not for each
// product, and is never set back. BarCatalogueLockCount hands it out, so a caller can compare two
// readings to see whether the catalogue was copied in between.
int g_catalogueLocks = 0;


// The creator that RegisterLobbyMain ties to the LeaguePlay main screen. If Create fails, the
// local reference gives the new pane up and the switch receives null instead of a half-built
// screen.
CPane* NewLeaguePlay()
{
    ZRef<CLeaguePlayPane> pane = new CLeaguePlayPane();
    if (!pane->Create(0))
        return nullptr;
    LogInfo("[CLeaguePlayPane] shown");
    return pane.get();
}


// The session's facts behind the daily item allowances.
SItemAllowanceFacts AllowanceFacts(std::uint32_t code)
{
    SBarCounters const& c = BarCounters();
    // A code without an entry counts as 0 uses. The lookup goes through find on a const map, so
    // asking about an item never adds an entry to the session's counters.
    auto const at = [](std::map<std::uint32_t, std::int32_t> const& m, std::uint32_t key) {
        auto const it = m.find(key);
        return it == m.end() ? 0 : it->second;
    };
    SItemAllowanceFacts f;
    CClientApp const* app = GetClientApp();
    // Two separate ways to qualify: a client running in a PC room whose bonus 8 is not zero, or
    // feature 27 by itself. The app pointer is tested first because the source can be asked while
    // there is no client app.
    f.pcRoomQualifies = (app && app->IsPCRoom() && app->GetPCRoomBonus(8) != 0) || LobbyHost().IsFeatureOn(27);
    f.pcRoomUsed = at(c.pcRoomItemUses, code);
    f.premiumDays = c.premiumItemCount;
    // One available membership item is enough. Once the flag is true the short circuit skips the
    // remaining pool lookups.
    for (std::uint32_t item : kPremiumMembershipItems)
        f.membership = f.membership || CUserItemPool::GetInstance()->IsItemAvailable(item, 1);
    f.premiumGrade = c.premiumGrade;
    f.itemCounter = at(c.dailyItemUses, code);
    f.premiumItemUses = CMyInfo::GetInstance()->GetItemCounterDigit(code);
    return f;
}

// The bar's catalogue source. With no shop published it yields an empty list, so the bar can ask
// at any time.
std::vector<SBarProduct> ShopProducts()
{
    CShop* shop = CShop::Published();
    return shop ? ShopBarProducts(*shop) : std::vector<SBarProduct> {};
}

} // namespace

// Copies the whole catalogue into the bar's own records, so the caller can work on the result
// after the lock is released. Products that are not on show stay in the list and are only marked
// through saleHidden; a reader that wants visible goods has to test that flag.
std::vector<SBarProduct> ShopBarProducts(CShop const& shop)
{
    std::vector<SBarProduct> out;
    // Held until the return, so the count used for reserve and the walk over the items see the
    // same catalogue. The mutex is recursive: a thread that already holds the shop's lock may call
    // this without blocking itself.
    std::lock_guard<std::recursive_mutex> lock(shop.GetLock());
    ++g_catalogueLocks;
    out.reserve(shop.m_items.GetCount());
    for (auto const& e : shop.m_items) {
        OBItemInfo const& info = e.value;
        SBarProduct p;
        p.code = static_cast<std::uint32_t>(info.itemCode);
        // Only the state 'O' counts as shown; every other value marks the product hidden.
        p.saleHidden = info.saleState != u'O';
        p.kind = info.kind;
        p.listA = ToU16String(info.placeOfUse);
        // A sort key, not a real time: each month counts as 31 days (2678400 s) and each year as
        // 12 such months (32140800 s). Order is kept, but distances are not: 28 February gives day
        // 2*31+28 = 90 and 1 March gives 3*31+1 = 94, four days apart. The year is widened to 64
        // bits before the multiplication, since 2010 * 32140800 is about 64.6 billion and would
        // overflow an int.
        p.stampSeconds = static_cast<std::int64_t>(info.saleStart.wYear) * 32140800 + info.saleStart.wMonth * 2678400 +
                         info.saleStart.wDay * 86400 + info.saleStart.wHour * 3600 + info.saleStart.wMinute * 60 +
                         info.saleStart.wSecond;
        p.name = ToU16String(info.name);
        p.description = ToU16String(info.GetTextSlot(1));
        out.push_back(std::move(p));
    }
    return out;
}

namespace {

// The bar's source of owned items, one record per inventory entry, so two entries with the same
// code give two records. Without a user item pool the list is empty.
std::vector<SBarOwned> OwnedItems()
{
    std::vector<SBarOwned> out;
    CUserItemPool* pool = CUserItemPool::Published();
    if (!pool)
        return out;
    CShop* shop = CShop::Published();
    for (OBUserInventory const& item : pool->own.Inventories()) {
        SBarOwned o;
        o.code = item.ItemCode();
        // Without a shop, or for a code the catalogue does not know, info stays null. The item is
        // still listed, just not as a box.
        OBItemInfo const* info = shop ? shop->FindItemInfoByCode(static_cast<std::int32_t>(o.code)) : nullptr;
        o.isBox = info && info->boxItem;
        o.uniformCardTerm = IsUniformCardTermItem(o.code);
        // isBox can only be true when info was found, so this test also guards the pointer.
        if (o.isBox)
            o.boxListA = ToU16String(info->placeOfUse);
        out.push_back(o);
    }
    return out;
}

class CLobbyEventUi : public IEventMessageUi {
public:
    // The result tells the caller whether a guide window was there to close; false means nothing
    // changed.
    bool CloseGuideWindow() override
    {
        PGuideMain* guide = FindGuideMain();
        if (!guide)
            return false;
        guide->Close();
        return true;
    }
    void OpenGuideWindow(const std::vector<SGuideListEntry>& list) override { OpenGuideEventList(list); }
};

} // namespace

bool CLobbyScreenServices::HasMainBar() { return CMainBar::Published() != nullptr; }

void CLobbyScreenServices::SetMessengerVisible(bool visible) { CIMManager::GetInstance()->ShowAll(visible ? 1 : 0); }
// Despite the similar names, this one accepts the invitation to the conversation, while
// AcceptChatWindows below only marks the conversation as showable.
void CLobbyScreenServices::AddChatWindow(std::uint32_t conversation)
{
    CIMManager::GetInstance()->AcceptInvitation(conversation);
}
void CLobbyScreenServices::AcceptChatWindows(std::uint32_t conversation)
{
    CIMManager::GetInstance()->MarkShowable(conversation);
}
void CLobbyScreenServices::CloseChatWindows(std::uint32_t conversation) { CIMManager::GetInstance()->Refuse(conversation); }
bool CLobbyScreenServices::IsBlocked(std::uint32_t usn) { return CIMManager::GetInstance()->IsBlocked(usn); }
void CLobbyScreenServices::Block(std::uint32_t usn) { CIMManager::GetInstance()->Block(usn); }
void CLobbyScreenServices::OnGMMessage(std::uint32_t b, std::uint32_t a, std::uint32_t c, std::u16string const& text)
{
    // The screen base hands the message's second value first.
    CIMManager::GetInstance()->ShowGMMessage(a, b, c, text);
}

// A bar that has not been published counts as hidden.
bool CLobbyScreenServices::IsMainBarVisible()
{
    CMainBar* bar = CMainBar::Published();
    return bar && bar->IsVisible();
}

// Showing goes through GetInstance, hiding only through the published bar. A request to hide while
// no bar is published therefore does nothing. ShowNewTeamBar follows the same rule.
void CLobbyScreenServices::ShowMainBar(bool show)
{
    if (CMainBar* bar = show ? CMainBar::GetInstance() : CMainBar::Published())
        bar->Show(show ? 1 : 0, 1);
}

void CLobbyScreenServices::ShowNewTeamBar(bool show)
{
    if (PMainbarNewteam* bar = show ? PMainbarNewteam::GetInstance() : PMainbarNewteam::Published())
        bar->Show(show ? 1 : 0, 1);
}

void CLobbyScreenServices::SetMainBarAction(int mode, int style)
{
    if (CMainBar* bar = CMainBar::Published())
        bar->SetActionButton(mode, style);
}

void CLobbyScreenServices::SlideOutMainBar()
{
    if (CMainBar* bar = CMainBar::Published())
        bar->HideSlideMessage();
}

void CLobbyScreenServices::RefillMainBarItems()
{
    if (CMainBar* bar = CMainBar::Published())
        bar->RefillItemList();
}

// The off half of a pair with SetMainBarItemRefresh. The capsule screen's setItemRefresh hook
// calls one or the other, and both do nothing while no bar is published.
void CLobbyScreenServices::ClearMainBarItemRefresh()
{
    if (CMainBar* bar = CMainBar::Published())
        bar->ClearItemListReady();
}

void CLobbyScreenServices::SetMainBarItemRefresh()
{
    if (CMainBar* bar = CMainBar::Published())
        bar->SetItemListReady();
}

void CLobbyScreenServices::ClearMainBarRefreshMark()
{
    if (CMainBar* bar = CMainBar::Published())
        bar->ClearRefreshMark();
}

// The new pane is handed over as a bare pointer and nothing here keeps a reference, so the caller
// takes charge of it.
CPane* CLobbyScreenServices::NewGuideTalk() { return new PGuideTalkRight(); }

// False means there is no main pane and the text was dropped, not queued; a caller that must show
// it has to try again or use another way.
bool CLobbyScreenServices::AnnounceOnMainPane(std::u16string const& text, int passes, int pauseMs)
{
    CMainPane* main = GetMainPane();
    if (!main)
        return false;
    main->AddAnnouncement(text, passes, pauseMs);
    return true;
}

void CLobbyTeamUi::OpenQuickStartPopup() { LobbyHost().RunQuickStartPopup(0); }

void CLobbyTeamUi::StartMatchSimulation(int mode) { OpenLeagueSimulationScreen(static_cast<std::uint32_t>(mode)); }

// Runs the check over the current main screen and passes the answer on unchanged. The club match
// hooks in lobbyscreens.cpp treat 0 and 4 as a stop and other values as permission to go on.
int CLobbyTeamUi::CheckExpiringContracts() { return LobbyHost().CheckExpiringContracts(GetMainScreen()); }

void CLobbyTeamUi::ReadOwnTeam(CInPacket& in)
{
    // The base class reads the message first. What follows takes nothing more from the packet; it
    // only brings the team instance into line with the league context.
    ITeamMessageUi::ReadOwnTeam(in);
    CGameContext* ctx = CGameContext::GetInstance();
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // With no league context there is nothing to compare against, and with no instance there is
    // nothing to drop or refresh.
    if (!league || !ctx->ownTeam)
        return;
    // A squad player the instance does not hold (the dream-team coupon's
    // swaps, a team change): the next screen that shows the squad builds
    // the instance anew.
    bool held = true;
    // The comparison runs one way, from the squad to the instance. With players 1, 2, 3 in the
    // squad and 1, 2 in the instance, held becomes false; with the two swapped it stays true. An
    // empty squad also leaves it true.
    for (OBMMPlayer const& m : league->m_squad)
        held = held && ctx->ownTeam->GetPlayer(m.playerId) != nullptr;
    if (!held) {
        // Until a screen builds the team again, ValidateOwnLineup answers -1. The return below
        // matters too, since the refresh at the end dereferences ownTeam.
        ctx->ownTeam = nullptr;
        LogInfo("[CLobbyTeamUi] the squad changed: the team instance is built again");
        return;
    }
    RefreshFormationTeamCare(*ctx->ownTeam, *league);
}

int CLobbyScreenServices::CheckExpiringContracts(CPane* screen) { return LobbyHost().CheckExpiringContracts(screen); }

// Every view other than Club leads to the league play screen.
void CLobbyTeamUi::SwitchMainView(EMainView view)
{
    SwitchToMainScreen(view == EMainView::Club ? EMainScreen::Club : EMainScreen::LeaguePlay);
}

// Room screens come in three classes, each with its own way back to team management, so the
// current main screen is tried against them in turn. If it is none of them, or there is no main
// screen, all the casts give null and nothing happens.
void CLobbyTeamUi::LeaveRoomScreen()
{
    if (auto* room = dynamic_cast<CWaitingRoomPane*>(GetMainScreen()))
        room->MoveToTeamManagement();
    else if (auto* tournament = dynamic_cast<CTournamentRoomPane*>(GetMainScreen()))
        tournament->MoveToTeamManagement();
    else if (auto* pvp = dynamic_cast<CWorldCupPVPRoomPane*>(GetMainScreen()))
        pvp->SwitchToTeamManagement();
}

// Anything but Up opens the grade-down popup, so a value added to EGradePopup would land there as
// well.
void CLobbyTeamUi::OpenGradePopup(EGradePopup popup)
{
    if (popup == EGradePopup::Up)
        ShowLeagueGradeUpPopup();
    else
        ShowLeagueGradeDownPopup();
}

bool CLobbyTeamUi::IsLeagueScreen() { return IsMainScreenOf(EMainScreen::LeaguePlay, GetMainScreen()); }

// The child creators are registered in the constructor so that they are in place when
// NewLeaguePlay calls Create. A child added to the layout with a class of its own needs its
// creator registered here as well.
CLeaguePlayPane::CLeaguePlayPane() : CPartedPane(kLeaguePlayLayout, SCREEN_SHOWS_MAIN_BAR | SCREEN_MESSENGER_VISIBLE, 1, 1)
{
    // Installed by the first screen made: until then no pane is one.
    SetPaneClassTest(EPaneClass::LeaguePlay, &IsPaneOfClass<CLeaguePlayPane>);
    RegisterInfoPaneCreators(*this, kInfoChild);
    RegisterChildCreator(&NewPane<CLeaguePlaySchedule>, SStaticID {kScheduleChild});
    RegisterChildCreator(&NewPane<PNotice>, SStaticID {kNoticeChild});
    // The league user-count panel (leaguerecordscreen.h).
    RegisterChildCreator(&NewLeagueUserCountPanel, SStaticID {kUserCountChild});
    RegisterChildCreator(&NewPane<PSpecialEventInfo>, SStaticID {kEventInfoChild});
}

int BarCatalogueLockCount() { return g_catalogueLocks; }

int CLeaguePlayPane::OnPacket(int type, CInPacket& packet)
{
    // The greeting comes in addition to the normal handling: there is no return, so message 134
    // still goes on to the base class and to the league handler.
    if (type == 134)
        OpenGuideGreeting(GetGuidePage(this));
    // The start of the body is remembered because two readers in turn may parse the same packet.
    const std::uint32_t body = packet.GetReadPos();
    if (int r = CPartedPane::OnPacket(type, packet))
        return r;
    // The base class may have read part of the body before declining it. Without the rewind
    // OnLeaguePacket would start in the middle of the data.
    packet.SetReadPos(body);
    const int league = OnLeaguePacket(type, packet);
    // A negative result from the league handler is reported as 0, the same value that lets a
    // packet pass on from the base class above; 0 and positive results go out unchanged.
    return league < 0 ? 0 : league;
}

// Opens the league play menu over the main bar's multi-play button and runs it to its end before
// returning. The event is answered with 1 even when the menu could not be created.
int CLeaguePlayPane::OnAppEvent2050(std::uint32_t)
{
    // Switch 37 selects the current menu; without it the older one.
    ILobbyHost& h = LobbyHost();
    ZRef<CLobbyMenu> menu;
    if (h.IsFeatureOn(37))
        menu = new CLeaguePlaymatch();
    else
        menu = new CMainPlaymatchOld();
    if (!menu->Create(1))
        return 1;
    CMainBar* bar = CMainBar::Published();
    // Without a bar or without the button the placement is skipped and the menu still opens, at
    // the position its own layout gave it.
    if (CPane* button = bar ? bar->GetChildByIndex(kMultiPlayModeButton) : nullptr) {
        const PANERECT b = button->GetRectOnRoot();
        const PANERECT m = menu->GetRect();
        const int height = m.bottom - m.top;
        // The menu's lower edge ends 3 pixels above the button. With the button's top at 700 and a
        // menu 200 high, y is 497 and the menu ends at 697; for nation 1 below, y is 519 and it
        // ends at 719, reaching 19 pixels over the button.
        int y = b.top - height - 3;
        if (h.Nation() == 1) {
            // Nation 1: the menu sits lower over the button, without its ground.
            y = b.top - height + 19;
            if (CPane* ground = menu->GetChildByIndex(0))
                ground->Show(0, 0);
        }
        menu->SetPosition(b.left, y, 0);
        // The opener rectangle has the button's width and runs from the menu's lower edge to the
        // button's lower edge. In the usual case it thus takes in the 3 pixel gap as well. It
        // depends on the final y, so it must be set after the nation's adjustment.
        menu->SetOpenerRect(b.left, y + height, b.right, b.bottom, 0);
    }
    LogInfo("[CLeaguePlayPane] league play menu (%s)", h.IsFeatureOn(37) ? "current" : "older");
    // Comes last, as the position and the opener rectangle must be set before the menu runs. The
    // local reference keeps the menu alive until DoModal returns.
    menu->DoModal();
    return 1;
}

// Offers the item to three handlers in order: the league play items, the two transfer items, then
// the base class. A result of 1 means the item was dealt with here, even if the user backed out of
// the dialog.
int CLeaguePlayPane::OnUseItem(int itemCode, int count)
{
    const auto code = static_cast<std::uint32_t>(itemCode);
    // The league play items write into the pending request, so they are tried only when one
    // exists. Without a request the code falls through to the checks below.
    if (CSendPacket* request = PendingItemUseRequest())
        if (UseLeaguePlayItem(code, *request, CurrentLeagueItemState()))
            return 1;
    if (code != kCardTransferItem && code != kPlayerTransferItem)
        return CPartedPane::OnUseItem(itemCode, count);
    CSendPacket* request = PendingItemUseRequest();
    // A transfer item has nowhere to put the chosen move without a request, so it is reported as
    // not handled and no dialog opens.
    if (!request)
        return 0;
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (code == kCardTransferItem) {
        // The dialog fills the request with the chosen move. A length of 0 afterwards means no
        // move was chosen, which the log line relies on. Without a league context the number
        // passed is 0.
        UseCardTransferItem(*request, league ? league->GetCsn() : 0);
        LogInfo("[CLeaguePlayPane] card transfer item: %s", request->GetLength() ? "a move chosen" : "not used");
    } else {
        UsePlayerTransferItem(*request, league ? league->GetCsn() : 0);
        LogInfo("[CLeaguePlayPane] player transfer item: %s", request->GetLength() ? "a move chosen" : "not used");
    }
    return 1;
}

// The schedule gets the first look at a click, then the two buttons that open other screens. The
// base class sees only what none of them took.
int CLeaguePlayPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (OnScheduleButton(id))
        return 1;
    if (CPaneID::IsDirect(id, kFormationChild)) {
        OpenTeamFormationScreen();
        return 1;
    }
    if (CPaneID::IsDirect(id, kTeamMgmtChild)) {
        OpenTeamMgmtSaveScreen();
        return 1;
    }
    return CPartedPane::OnChildBtnClicked(id, param);
}

namespace {

// The notices' actions as the lobby answers them.
class CLobbyNoticeHost : public CMatchTeamNoticeHost
{
public:
    ENoticeScreen MainScreen() override
    {
        return IsMainScreenOf(EMainScreen::LeaguePlay, GetMainScreen()) ? ENoticeScreen::LeaguePlay
                                                                         : ENoticeScreen::Other;
    }
    // Kind 0 is also what the item-use seam in RegisterLobbyMain passes; the shop, honour shop and
    // capsule hooks in lobbyscreens.cpp pass 10, 8 and 9. Those hooks read a result of 0 as a
    // stop.
    int CheckPendingInvites() override { return LobbyHost().CheckPendingInvites(0); }
    // The league record screen (the relative-rank notice opens tab 2).
    void OpenLeagueRecord(int tab) override { OpenLeagueRecordScreen(tab); }
};

} // namespace

namespace {

// The league news name the manager as the lobby does: the user record's
// nickname, else the manager of the chosen team slot.
class CLobbyNewsData final : public INewsItemData
{
public:
    ZXStringW Nickname() override
    {
        const std::u16string name = LobbyHost().ManagerName();
        return ZXStringW(name.c_str(), static_cast<int>(name.size()));
    }
};

} // namespace

// Connects the lobby to the lower layers, mostly by handing them functions that look up the bar,
// shop or host at the moment of the call. It can therefore run at start-up, before any of those
// exist. RegisterLobbyScreens calls it right after the mode hooks and the level-up opener are set.
void RegisterLobbyMain()
{
    // The deferred queue's notices: a one-button box after the handler
    // that posted them.
    SetDeferredTextShower([](std::u16string const& text, int kind) { ShowMessageBox(text, kind); });
    SetTeamFormationSwitch([] { OpenTeamFormationScreen(); });
    // The player commands' market search: the card screen's auction page.
    {
        SPlayerMenuServices menu = PlayerMenuServices();
        // Only this one member is replaced. The services are copied out first and set back whole,
        // so entries filled in elsewhere survive; starting from an empty structure would erase
        // them.
        menu.searchMarket = [](std::uint32_t player) { SearchCardMarketForPlayer(player); };
        SetPlayerMenuServices(std::move(menu));
    }
    SetQuickStartTeamSource([] { return OwnFormationTeam(); });
    // Static because only its address is handed over: the object has to outlive this function. The
    // event, team and notice objects further down are static for the same reason.
    static CLobbyNewsData news;
    SetNewsItemData(&news);
    RegisterShopItemDialog();
    // The gift box, the arrival popup and the term alarms.
    RegisterGiftDialogs();
    SetGiftUserSource([] { return LobbyHost().MyUserNumber(); });
    RegisterPackagePopup();
    RegisterPlayerExchange();
    // The channel popup (the info pane's channel button).
    RegisterChannelPopup();
    // The W card tab's group card dialog.
    RegisterWGroupCardDialog();
    // The national-team card's open dialog.
    RegisterNationalCardDialog();
    // The black, W black and legendary question card popups.
    RegisterQuestionCardPopups();
    // The strengthen result popup (opened by the strengthen list's answer).
    RegisterCardStrengthenDialog();
    // The stamp card (334) and the LP lottery.
    RegisterRewardScreens();
    // Functions are registered, not lists, so each request reads the shop and the item pool as
    // they are then. Before either is published the answer is an empty list.
    SetBarSources({&ShopProducts, &OwnedItems});
    InstallRepurchaseHost();
    SetItemAllowanceSource(&AllowanceFacts);
    {
        // Unlike the player menu's services above, this structure is built from scratch and
        // replaces the whole seam, so every member that is needed has to be set in this block.
        SItemUseSeam use;
        // A quick-match item waits for a pending World Cup entry: its
        // notice (kind 0) comes instead.
        use.answerPendingInvitation = [] { return AnswerPendingWorldCupEntry(0); };
        use.checkPendingInvites = [] { return LobbyHost().CheckPendingInvites(0); };
        use.squadReady = [] { return LobbyHost().SquadPassesForMatch(); };
        use.openQuickStartProblems = [] { LobbyHost().RunQuickStartPopup(0); };
        // The world-eleven question card's popup.
        use.openWorldElevenCard = [] { OpenOrbaWorld11Card(); };
        SetItemUseSeam(std::move(use));
    }
    SetItemListRefill([] {
        if (CMainBar* bar = CMainBar::Published())
            bar->RefillItemList();
    });
    // A screen's guide is the script's page of its screen kind (1 for the
    // league play screen).
    SetGuidePageSource([](CPane* screen) { return GetScreenKind(screen); });
    RegisterScreenKind("CLeaguePlayPane", &IsPaneOfClass<CLeaguePlayPane>, 1);
    // These three class tests are set at start-up, whereas the league play pane's own test is
    // installed by its constructor.
    SetPaneClassTest(EPaneClass::MainBar, &IsPaneOfClass<CMainBar>);
    SetPaneClassTest(EPaneClass::GuideMain, &IsPaneOfClass<PGuideMain>);
    SetPaneClassTest(EPaneClass::GuideTalk, &IsPaneOfClass<PGuideTalkRight>);
    RegisterMatchSearchDialogs();
    // The user menu's 1:1 chat opens or reuses the messenger's window.
    UserMenuServices().openChat = [](std::uint32_t usn, std::uint32_t csn, std::u16string const&) {
        // The chat is started from the two numbers alone; the menu's third argument, a text, is
        // not needed for it.
        CIMManager::GetInstance()->StartChat(usn, csn);
    };
    // Its "메시지 보내기" opens the memo writer addressed to the user.
    UserMenuServices().openMemoWriter = [](std::u16string const& name) { OpenMemoSendTo(name); };
    // The switch pairs a test that recognises the screen with the function that makes it. The same
    // test also serves the screen kind registered above.
    RegisterMainScreenSwitch(EMainScreen::LeaguePlay, &IsPaneOfClass<CLeaguePlayPane>, &NewLeaguePlay);
    // League news popup: the news board opens it.
    InstallLeagueNewsPopup();
    // Message 146 opens the ultimate match result through the world-cup handlers.
    RegisterUltimateMatchPopup();
    static CLobbyEventUi ui;
    SetEventMessageUi(&ui);
    static CLobbyTeamUi teams;
    SetTeamMessageUi(&teams);
    static CLobbyNoticeHost notices;
    SetNoticeHost(&notices);
    // Input scripts reach the main bar's controls by their child path.
    // ... and the newest messenger window by its child path ("window", no
    // index: the window itself, as its minimised tile, whose children are
    // disabled while it is small).
    RegisterInputScriptFinder("messenger", [](std::string const& argument) -> CPane* {
        CIMManager* im = CIMManager::GetInstance();
        // New windows sit at the tail of the list. The check for an empty list must come first,
        // since there would be no tail element to dereference.
        CPane* p = im->panes.IsEmpty() ? nullptr : im->panes.GetTailPosition()->get();
        return ShownAtChildPath(p, argument);
    });
    RegisterInputScriptFinder("bar", [](std::string const& argument) -> CPane* {
        CPane* p = CMainBar::Published();
        return ShownAtChildPath(p, argument);
    });
    // ... the server's text balloon's ("guidetalk 5": its close button) ...
    RegisterPaneFinder("guidetalk", [](CPane* root) -> CPane* { return FindTopmost<PGuideTalkRight>(root, true); });
    // ... and the new-team bar's ("newteambar 6": its last button).
    RegisterPaneFinder("newteambar", [](CPane*) -> CPane* { return PMainbarNewteam::Published(); });
    // "baritem CODE [path]": the bar's item row of the item code, the list
    // turned to its page first (each catalogue product moves the rows after
    // it), then the path under it; code 0: the first row.
    RegisterInputScriptFinder("baritem", [](std::string const& argument) -> CPane* {
        std::istringstream in(argument);
        std::uint32_t code = 0;
        CMainBar* bar = CMainBar::Published();
        // The code is read only once a bar exists, and an argument that does not start with a
        // number leaves list null. The same stream then goes to ShownAtChildPath, which continues
        // after the code: for "0 2" the code is 0 and the path still to be read is 2.
        auto* list = bar && (in >> code) ? dynamic_cast<PInvenList*>(bar->GetChildByIndex(kBarItems)) : nullptr;
        // The row count is also the divisor in the page calculation below, so a list with no rows
        // has to be turned away here.
        if (!list || !list->IsVisible() || list->Rows() <= 0)
            return nullptr;
        CPane* p = nullptr;
        // Stops at the first match that has a row pane; if a matching item gives none, the search
        // goes on. Code 0 matches any item, so it normally ends at the first.
        for (int i = 0; i < list->ItemCount() && !p; ++i)
            if (list->Items()[i]->code == code || code == 0) {
                // With 5 rows to a page, item 13 lies on page 13 / 5 = 2. The page is set only
                // when it differs from the current one.
                if (list->GetPage() != i / list->Rows())
                    list->SetPage(i / list->Rows());
                // GetFirstIndex is read after the page has been turned, since the row's child
                // index counts from the first item of the page now shown: if that is item 10, item
                // 13 is child 3.
                p = list->GetChildByIndex(i - list->GetFirstIndex());
            }
        return ShownAtChildPath(p, in);
    });
}


void CLobbyScreenServices::OpenHelperFindMatch(std::uint32_t inviter, std::uint32_t region)
{
    OpenHelperFindMatchDialog(inviter, static_cast<int>(region));
}

// Ends the search dialog that the club lobby's openLeagueSearch hook puts up. False means there
// was no such dialog, or no root pane to look under, and nothing was ended.
bool CLobbyScreenServices::EndClubLeagueWait()
{
    CPane* root = CPaneMan::PublishedRoot();
    auto* wait = root ? dynamic_cast<PNewFindMatchDialog*>(root->FindPaneOfClass(EPaneClass::NewFindMatchDialog, false))
                      : nullptr;
    if (!wait)
        return false;
    wait->EndByServer();
    return true;
}

// The result is -1 when there is no team instance, which is also the state ReadOwnTeam leaves
// behind after a squad change. Callers must not take it for a verdict on the lineup.
int CLobbyScreenServices::ValidateOwnLineup()
{
    INSTANTTEAM const* team = CGameContext::GetInstance()->ownTeam.get();
    return team ? ValidateTeamInstance(*team) : -1;
}

void CLobbyScreenServices::OpenMatchInvite(std::uint32_t number, std::uint32_t key, std::u16string const& name,
                                           std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint8_t q1,
                                           std::uint8_t q2, std::uint8_t q3, int kind)
{
    // The values fill the invitation's structure by position, so their order must match its
    // members. The kind is cast because brace initialisation does not allow an int variable to
    // narrow into an unsigned member.
    OpenMatchInviteDialog({number, key, name, p1, p2, p3, q1, q2, q3, static_cast<std::uint32_t>(kind)});
}

std::u16string CLobbyScreenServices::MyNickname() { return LobbyHost().ManagerName(); }

std::uint32_t CLobbyScreenServices::MyUserNumber() { return LobbyHost().MyUserNumber(); }

void CLobbyScreenServices::ResetQuickStart()
{
    CQuickStartMgr* q = CQuickStartMgr::GetInstance();
    // The popup is closed before the manager is reset, so it is gone by the time the state behind
    // it is cleared.
    q->ClosePopup();
    q->Reset();
}

// Tells whether the shop offers the item now, not whether somebody bought it. An unknown code or a
// missing shop gives false.
bool CLobbyScreenServices::IsItemSold(std::uint32_t item)
{
    CShop* shop = CShop::Published();
    OBItemInfo const* product = shop ? shop->FindItemInfoByCode(static_cast<std::int32_t>(item)) : nullptr;
    return product && product->IsOnSale();
}

void CLobbyScreenServices::OpenRepurchase(std::uint32_t firstItem, std::u16string const& message,
                                          std::u16string const& buy, std::u16string const& cancel)
{
    (void)buy;
    // One repurchase popup at a time: a second request leaves the open one and its message as they
    // are.
    if (TopRepurchasePopup())
        return;
    ZRef<PRepurchase> popup = new PRepurchase();
    // The popup takes only the message and the cancel text. firstItem serves the log line here and
    // is not put in the popup; items arrive through AddRepurchaseItem.
    if (!popup->Show(message, cancel))
        LogInfo("[PRepurchase] layout missing: item %u not offered", firstItem);
}

// Adds to the topmost popup, so OpenRepurchase has to come first; with no popup open the item is
// dropped.
void CLobbyScreenServices::AddRepurchaseItem(std::uint32_t item)
{
    if (PRepurchase* popup = TopRepurchasePopup())
        popup->AddItem(item);
}

// One shared slot, returned by reference so that the code running the box can fill and clear it
// while EndInvitationSentBox reads it. An empty slot means no such box is up.
ZRef<COBMessageBox>& InvitationSentBox()
{
    static ZRef<COBMessageBox> box;
    return box;
}

void CLobbyScreenServices::EndInvitationSentBox(int result)
{
    // Held while the box runs: the refusal's own box follows it.
    if (ZRef<COBMessageBox> box = InvitationSentBox()) {
        LogInfo("[CLobbyScreenServices] the invitation's sent box ended by the refusal");
        // Called through the local reference, which keeps the box alive to the end of this call
        // even if the shared slot is cleared while the dialog ends.
        box->EndDialog(result);
    }
}
