#pragma once
// What the inventory, shop, league-play, card and squad screens share about
// items: the checks before a league item is used,
// the shop's product marks with their icons and tips, the card market's
// price grade, and the questions and requests that renew expired uniform
// cards (message 197) and players' contracts (message 148, answered by 167).
// (The item-code sets are in data/managers/itemcodes.h.)
#include "client/core/framework/zlist.h"
#include "client/core/framework/zxstring.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCardPool;
class CPane;
class CSendPacket;
class CShop;
class COBLeagueContext;
class OBMMPlayer;
struct SFormationSlots;

constexpr std::uint16_t kContractRenewalMessage = 148;
constexpr std::uint16_t kContractRenewalReply = 167;
constexpr std::uint8_t kContractRenewalKind = 13; // message 148's first byte
constexpr std::uint16_t kUniformCardRenewalMessage = 197;
constexpr int kRenewalTimeoutMs = 600000;

// ---- what the helpers show and send (the boxes and the connection unless
// a test sets its own)

class IItemHelperUi
{
public:
    virtual ~IItemHelperUi() = default;
    // A box of one OK button.
    virtual void ShowMessage(const std::u16string& text);
    // A yes/no question; true on yes.
    virtual bool Ask(const std::u16string& text);
    // The renewal box of a premium member: the grade's image, the full price
    // and the (negative) discount.
    virtual bool AskRenewal(const std::u16string& text, int grade, int fullPrice, int discount);
    // Out through the connection, no reply awaited.
    virtual void Send(const CSendPacket& packet);
    // Out through the screen, which awaits the reply.
    virtual void SendAwaiting(CPane* screen, const CSendPacket& packet, int replyId, int timeoutMs);
};
// Null restores the default.
void SetItemHelperUi(IItemHelperUi* ui);

// ---- league items

// Items 29000 and 34000 are checked against the league: 1 when the use is
// refused (a box was shown and the request emptied), 0 when it may go on
// (the league-play screen is then disabled). Every other code gives 0.
int CheckLeagueItemUse(CPane* screen, std::uint32_t code, CSendPacket& request, const COBLeagueContext& league,
                       const SFormationSlots* tactics);

// ---- shop products

enum EShopProductState : int
{
    eSHOP_NONE = 0,
    eSHOP_LEVEL_LIMITED = 1,
    eSHOP_BEST_ALL = 2,
    eSHOP_BEST_CATEGORY = 3,
    eSHOP_NEW = 4,
};
// The mark of a product (category 0: none) on the local date today.
int GetShopProductState(std::int32_t key, std::int32_t category, const SYSTEMTIME& today,
                        const CShop* shop = nullptr);
int GetShopProductState(std::int32_t key, std::int32_t category);
ZXStringW GetShopProductIcon(int state);
// The tip of the mark; the level-limited tip reads the manager's level.
ZXStringW GetShopProductTip(std::int32_t key, int state, int managerLevel, const CShop* shop = nullptr);
ZXStringW GetShopProductTip(std::int32_t key, int state);

// ---- card market

// Grade 0 to 4 of an average price in LP, with the grade's text in out (a
// price of 0 or less leaves out as it was).
int GetTradePriceGrade(std::int32_t price, ZXStringW& out);

// ---- uniform card and contract renewals

// The LP that renews an expired uniform card of the grade.
constexpr std::int32_t UniformCardRenewalPrice(std::uint32_t grade) { return 1000 * std::int32_t(grade + 1); }
struct SExpiredCards
{
    int count = 0;
    std::int32_t total = 0;
};
// The pool's cards with no period left, under its lock.
SExpiredCards CollectExpiredCards(CCardPool& pool);
// Asks to renew every expired card of the user's pool and sends message 197.
void RenewExpiredUniformCards(CCardPool* pool = nullptr);

// A squad player without a special card, not at position 36, with 1 to 5
// matches of contract left.
bool IsRenewablePlayer(const OBMMPlayer& player);
int CountRenewablePlayers(const ZList<OBMMPlayer>& squad);

// The sum of the players' prices, each cut by the discount percentage
// (kept within 0 to 100) and truncated; with premium membership the price
// to pay is ApplyPremiumDiscount of that, and the discount the rest.
struct SRenewalPrice
{
    std::int32_t total = 0;
    std::int32_t price = 0;
    std::int32_t discount = 0;
};
SRenewalPrice ComputeRenewalPrice(const std::vector<std::int32_t>& prices, std::int32_t discountPercent,
                                  bool premium, int premiumGrade);

// What the contract renewal reads besides the squad: the renewal price of
// one player (the league context's rule), the discount percentage of the
// newest discount event, the user's LP and premium membership.
struct SRenewalContext
{
    std::function<std::int32_t(const OBMMPlayer&)> priceOf;
    std::int32_t discountPercent = 0;
    std::int64_t lp = 0;
    std::uint16_t premiumPeriod = 0; // days left; 0 none
    std::uint16_t premiumGrade = 0;  // 0 gold, 1 silver, other bronze
};
// Asks to renew every renewable player's contract and sends message 148
// (the players from the last of the squad to the first).
void RenewAllContracts(CPane* screen, const ZList<OBMMPlayer>& squad, const SRenewalContext& context);
// Message 148: u8 13, u32 count, then from the last id to the first: u32
// id, u8 0, u8 kind.
void WriteContractRenewal(CSendPacket& out, const std::vector<std::uint32_t>& playerIds, std::uint8_t kind);
void SendContractRenewal(CPane* screen, const std::vector<std::uint32_t>& playerIds, std::uint8_t kind);
