#pragma once
// The common entrance of item use and purchase: UseItem asks the server to
// use an owned item (message 89) after the level checks, offering the
// request to the panes so the screen that knows the item can add its
// fields; BuyShopItem opens the shop's purchase dialog for the code's most
// expensive product after its sale and level checks.
#include <cstdint>
#include <functional>
#include <string>

class CPane;
class CSendPacket;
struct OBItemInfo;

constexpr std::uint16_t kUseItemMessage = 89;
constexpr std::uint8_t kUseItemPlain = 7, kUseItemClassF = 15;
// The use class letter that selects request 15.
constexpr char16_t kUseClassF = u'F';
// The item that opens the world-eleven card screen instead of a request.
constexpr std::uint32_t kWorldElevenCardItem = 480800;
// The feature switch of the test server: nothing can be bought there.
constexpr int kTestServerFeature = 27;

// A product's level ranges as its catalogue block holds them; a range
// applies when both bounds lie in 1..999 and it is not 1..999.
struct SProductLevels {
    std::uint32_t low = 0, high = 0;
    bool Applies() const { return low >= 1 && low <= 999 && high >= 1 && high <= 999 && !(low == 1 && high == 999); }
};
SProductLevels ProductUseLevels(OBItemInfo const& product);
SProductLevels ProductBuyLevels(OBItemInfo const& product);
char16_t ProductUseClass(OBItemInfo const& product);

// The request being built while UseItem offers it to the panes, null
// outside that offer. A pane that claims the use (its OnUseItem answers 1)
// appends its fields here, or clears the request to cancel the use; a
// claiming pane that leaves it untouched has sent a request of its own.
CSendPacket* PendingItemUseRequest();

// 1 when the request was sent or a pane took the use over, 0 when it was
// refused (a box tells why).
int UseItem(CPane* mainScreen, std::uint32_t code, std::int32_t count);

// mode: 1 buy, 2 the view with buy and gift buttons, 3 a gift; category:
// the opener's shop category (0 outside the shop). 1 when the purchase
// dialog opened. The dialog is opened through the dialog opener registered
// as "CShopItemDlg" with (item code, mode, category).
int BuyShopItem(std::uint32_t code, int mode, int category);

// The boxes both show (text, box kind; true for OK); tests answer them
// here, an empty function restores the client's message boxes.
void SetItemUseBoxes(std::function<bool(std::u16string const&, int)> boxes);

// What the item use needs of the screens above this kit (the lobby fills
// it; an empty member does nothing and answers as noted).
constexpr std::uint32_t kQuickMatchItems[] = {280100, 280200};
struct SItemUseSeam {
    // Runs the pending world-cup PvP invitation's dialog (answering it when
    // accepted); false when none is pending.
    std::function<bool()> answerPendingInvitation;
    // 0 when a pending state was dealt with (default 1: none).
    std::function<int()> checkPendingInvites;
    // The squad passes the match check (default true); the quick-start
    // problem popup for one that does not.
    std::function<bool()> squadReady;
    std::function<void()> openQuickStartProblems;
    // Opens the world-eleven card screen.
    std::function<void()> openWorldElevenCard;
};
void SetItemUseSeam(SItemUseSeam seam);
