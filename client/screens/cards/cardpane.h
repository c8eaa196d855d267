#pragma once
// The card screen: the main pane with its three pages (my cards, bingo,
// auction) and the my-cards tabs, the information panel whose explanation
// follows the page on display, the safety-lock card panel, and the
// screen's refreshes, auction searches and add-card item offer.
#include "client/ui/common/itemuse.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSendPacket;

constexpr char16_t kCardScreenLayout[] = u"xml\\_card.xml";
constexpr char16_t kTestServerRefusal[] = u"테스트 서버에서 이용할 수 없는 기능입니다.";
constexpr std::uint32_t kCardSlotItem = 410100;

// The page on display: main tab 0 my cards, 1 bingo, 2 auction; the
// my-cards tab (0-6) and the auction tab (0-3) below it.
struct SCardPage {
    int main = 0;
    int mine = 0;
    int auction = 0;
};
// The explanation of a page, its texts appended in order.
std::u16string CardExplanation(SCardPage const& page);
// "빙고카드를 현재 ...%d번..." and "%s LP" for the bingo page: the boards not
// done with a bank value, and the sum of the bank values of those not done.
std::u16string BingoOpenCountText(int opened);
std::u16string BingoBankText(std::int64_t bank);
extern char16_t const kAuctionFeeNote[];

// What the screen reaches of pages and dialogs built apart: the auction
// market's search (name, player ids), the shop's buy dialog and the player
// choice of an add-card item (the chosen player, 0 when cancelled). The
// defaults log, open the buy dialog and run the player choice.
struct SCardScreenSeam {
    std::function<void(std::u16string const& name, std::vector<std::uint32_t> const& players)> searchAuction;
    std::function<void(std::uint32_t item)> buyItem;
    std::function<std::uint32_t(std::uint32_t item)> choosePlayerForAddCard;
};
void SetCardScreenSeam(SCardScreenSeam seam);
SCardScreenSeam const& CardScreenSeam();

// The user's cards page: seven card panes (1-7) and their tabs (8).
class PCardMine : public CInrCtrl {
public:
    enum : int { kFirstPage = 1, kPages = 7, kTabs = 8 };
    PCardMine();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    CSelCtrl* Tabs() { return GetChild<CSelCtrl>(kTabs); }
};

// Pages 2 bingo, 3 my cards, 4 auction; the tabs at 5.
class PCardMain : public CInrCtrl {
public:
    enum : int { kBingo = 2, kMine = 3, kAuction = 4, kTabs = 5 };
    PCardMain();
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    int SearchAuctionForPlayer(std::uint32_t player);
    CSelCtrl* Tabs() { return GetChild<CSelCtrl>(kTabs); }
    PCardMine* Mine() { return GetChild<PCardMine>(kMine); }
    // The auction page's own tabs (its child 2), when the page is there.
    CSelCtrl* AuctionTabs();
};

// The information panel: 2 the auction search, 3 the explanation, 4 buy
// card slots, 5 search the bingo cards' players, 6 and 7 the bingo texts,
// 8 and 9 the fee note.
class PCardInfo : public CInrCtrl {
public:
    enum : int { kSearch = 2, kExplanation = 3, kBuy = 4, kBingoSearch = 5, kBingoCount = 6, kBingoBank = 7,
                 kFeeImage = 8, kFeeNote = 9 };
    PCardInfo();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class CCardPane : public CPartedPane {
public:
    enum : int { kInfo = 1, kMain = 2, kSafetyLock = 3, kCapsule = 4 };
    static constexpr int kSafetyLockFeature = 10;
    static constexpr std::uint32_t kAddCardItems[] = {411000, 411100};

    CCardPane();
    int OnPacket(int type, CInPacket& packet) override;
    int OnUseItem(int item, int request) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;
    int OnAppEvent2049(std::uint32_t) override;

    int SearchAuctionForPlayer(std::uint32_t player);
    void SearchAuctionForBingo();
    // The players the open bingo cards still lack.
    static std::vector<std::uint32_t> BingoPlayersMissing();
    PCardMain* Main() { return GetChild<PCardMain>(kMain); }
    PCardInfo* Info() { return GetChild<PCardInfo>(kInfo); }
    // The page on display; false while one of the three tab lists is missing.
    bool PageOnDisplay(SCardPage& page);
    // The add-card offer: true when the item is an add-card item; the
    // request then carries the chosen player or is emptied.
    static bool OfferAddCard(std::uint32_t item, CSendPacket& request);

private:
    std::uint32_t m_initialised = 0;
};

// The card screen's main-screen switch and its screen kind.
void RegisterCardScreen();
// The card screen's bingo tab shown (the server's bingo card offer taken).
void ShowCardBingoPage();
// Switches the main screen to the card screen (a cached one or a new one).
CPane* OpenCardScreen();
// Switches to the card screen and searches its auction market for the
// player; 0 when the screen did not open.
int SearchCardMarketForPlayer(std::uint32_t player);
