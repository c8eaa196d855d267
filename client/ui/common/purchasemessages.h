#pragma once
// The server's answers about purchases and item use: the purchase kinds of
// message 85 with their LP notices, and message 89 with its subtypes (item
// lists, gifts, equipping, use and single pool updates).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CClientSocket;
class CInPacket;

// The 16-byte record at the start of the purchase and item-use answers: the
// last item operation, which the item screens read.
struct SLastItemOperation
{
    std::uint32_t values[4] = {};
    void Read(CInPacket& in);
    bool operator==(const SLastItemOperation&) const = default;
};
SLastItemOperation& LastItemOperation();

// A dialog the handler asks for, by its name, with the values and texts
// it passes. The screens that own the dialogs are built apart.
struct SDialogRequest
{
    std::string name;
    std::vector<std::int64_t> values;
    std::vector<std::u16string> texts;
};

// What these handlers reach of the screens. The default shows the message
// boxes, updates the published pane tree and only logs what belongs to
// screens that install their own.
class IPurchaseUi
{
public:
    virtual ~IPurchaseUi() = default;
    virtual void ShowMessage(const std::u16string& text);
    // A yes-and-no box; true for yes.
    virtual bool Ask(const std::u16string& text);
    // Whether the client runs in a PC room (the application's check).
    virtual bool IsPCRoom();
    // The whole pane tree updates its values.
    virtual void UpdatePanes();
    // The pane manager hears that an item was used, and again once its
    // notice was closed.
    virtual void NotifyItemUsed(std::uint32_t itemCode);
    virtual void NotifyItemUsedClosed(std::uint32_t itemCode);
    virtual void OpenDialog(const SDialogRequest& request);
};
// Null restores the default.
void SetPurchaseUi(IPurchaseUi* ui);
IPurchaseUi& PurchaseUi();

// The LP notice of a purchase of `lp` LP: by premium grade and tier, and
// without a grade by the PC room. Empty for a premium tier without a text.
std::u16string MakePurchaseLPNotice(std::int32_t lp, std::uint16_t premiumGrade, std::uint16_t premiumTier,
                                    bool pcRoom);

// Message 85 kinds 1, 2, 5 and 7 (kind 0 is the catalogue; other kinds
// read nothing more).
int OnShopPurchaseAnswer(std::uint8_t kind, CInPacket& in);

// The purchases after which the bonus may be taken, with the bonus item
// each needs in the user's pool.
struct SPurchaseBonus
{
    std::uint32_t purchase, bonusItem;
};
inline constexpr SPurchaseBonus kPurchaseBonuses[] = {{300, 330}, {310, 340}, {320, 350},
                                                      {360, 390}, {370, 400}, {380, 410}};

// Message 89: the last-operation record, u8 subtype, then its fields.
int OnItemUseResult(CInPacket& in);
// Items whose use notice is their own use text, even when they stack.
inline constexpr std::uint32_t kOwnTextItems[] = {470300, 470310};
// Items whose use notice is a string the message carries.
inline constexpr std::uint32_t kServerTextItems[] = {10010600, 910600};
// Message 139: opens the gift box after a gift was taken.
constexpr std::uint16_t kGiftBoxMessage = 139;
// An item in use whose time runs out within this many seconds of the
// server's now is named in the expiry alarm after the lists are reread.
constexpr double kExpiryAlarmSeconds = 86400;

void RegisterPurchaseMessageHandlers(CClientSocket& socket);
