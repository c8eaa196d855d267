#pragma once
// The equipment popup (CAccessoryManage): the squad's players in a
// scrolling list on one side, the selected player with his fourteen
// accessory positions and 3D figure on the other. It equips, tries on and
// takes off accessories for the selected player (89 sub-codes 5 and 6),
// opens the kind pane beside a position and hosts the quick-equip menu.
// Also here: what the accessory panes read of the rest of the client (the
// world), the positions of one player and the accessory item control.
#include "client/data/managers/useritems.h"
#include "client/screens/team/parts/accessorypane.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInPacket;
class CSendPacket;
class INSTANTTEAM;
class PAccessoryManagePlayerList;
class PQuickEquipPopupMenu;

constexpr char16_t kAccessoryManageLayout[] = u"xml\\_accessorymanage.xml";
constexpr std::uint16_t kItemPoolMessage = 89, kClockRequestMessage = 283, kServerClockMessage = 338;
constexpr std::uint8_t kItemPoolRecord = 11, kItemPoolBatch = 22, kItemPoolRecords = 23;
constexpr int kEquipReplyTimeoutMs = 600000;
// While promotion 10002 runs, position 10 shows this ceremony.
constexpr std::uint32_t kPromotionCeremony = 10060400;
constexpr int kCeremonyPosition = 10;
// The icon names by kind (0 none; 3, 5, 7 and 9 repeat 2, 4, 6 and 8).
extern char16_t const* const kAccessoryIconNames[15];

// The goal ceremonies the 3D figure shows as his celebration.
bool IsCeremonyItem(std::uint32_t code);
// The personal trainers that cannot be tried on.
bool IsUntriableItem(std::uint32_t code);
// The codes drawn with the tall image variant.
bool IsTallAccessory(std::uint32_t code);
// The placeholder code of a position (0-13), with position 10's promotion
// ceremony while promotion 10002 runs.
std::uint32_t AccessoryPlaceholderCode(int position, bool promotion);

// What the accessory panes read and do outside themselves; members left
// empty take the process's own (ResetAccessoryWorld).
struct SAccessoryWorld {
    AccessorySlotLookup lookup;
    // The item codes of a kind's accessory records with a product, in the
    // catalogue's order.
    std::function<std::vector<std::uint32_t>(int kind)> codesOfKind;
    // The user's own items on or for players.
    std::function<std::vector<OBUserPlayerInventory>()> playerItems;
    std::function<void(std::u16string const&)> tell;
    std::function<bool()> promotion;
    std::function<int()> managerLevel;
    std::function<void(std::uint32_t code)> buy;
    // The squad instance the popup shows (built anew when it opens).
    std::function<ZRef<INSTANTTEAM>()> squad;
    // Appends the batch of 89/22 after its sub-code; non-zero when it wrote
    // one. `line` is the player's line for EQuickEquip::PlayerLine.
    std::function<int(int what, std::uint32_t player, int line, CSendPacket& out)> quickEquip;
    // The client runs in a PC room; the user has premium membership.
    std::function<bool()> inPCRoom;
    std::function<bool()> premiumMember;
    // Which shop screen is the main screen (EAccessoryShopScreen).
    std::function<int()> shopScreen;
};
enum EAccessoryShopScreen : int { kNoShopScreen, kShopScreen, kMyItemShopScreen, kHonourShopScreen };
enum EQuickEquip : int { kQuickSquadEquip, kQuickSquadUnequip, kQuickPlayerEquip, kQuickPlayerLine, kQuickPlayerUnequip };
SAccessoryWorld& AccessoryWorld();
void ResetAccessoryWorld();

// The usable entries the player wears (worn entries), in pool order.
std::vector<SAccessoryItem> WornAccessories(std::uint32_t player);
// The user's usable entries of a code worn by nobody.
std::vector<SAccessoryItem> FreeAccessories(std::uint32_t code);
// The accessory kind of an item (0 when the catalogue lacks it).
int AccessoryKindOf(std::uint32_t code);

// A row of the accessory lists: an owned entry or a try-on (state 5), a
// catalogue product or a placeholder (state 0); without a code, empty.
struct SAccessoryRow : CTRLDATA {
    SAccessoryItem item;
};

// The fourteen positions of one player.
class CAccessoryPositions {
public:
    using Items = std::array<SAccessoryItem, kAccessorySlots>;
    // His worn entries by the position rule, a placeholder where none is.
    void SetPlayer(std::uint32_t player, std::vector<SAccessoryItem> const& worn, AccessorySlotLookup const& lookup,
                   bool promotion);
    // A try-on of the item; false when its position holds a worn entry.
    bool AddPreview(SAccessoryItem const& item, AccessorySlotLookup const& lookup);
    // The position shows its placeholder again and the items are put back
    // in position order, a filled second position of a pair moving to the
    // front of it.
    void RemovePreview(int position, AccessorySlotLookup const& lookup, bool promotion);
    Items const& Get() const { return m_items; }
    static bool Worn(SAccessoryItem const& i) { return i.state == kAccessoryPoolState && i.owner != 0; }

private:
    SAccessoryItem Placeholder(int position, AccessorySlotLookup const& lookup, bool promotion) const;
    Items m_items {};
};

// The accessory item control of the position lists and the kind pane's
// rows: an empty row, or the item's icon, count and level badges.
class PAccessorlistItem : public CInrCtrl {
public:
    enum : int {
        kEmpty = 0,
        kButton = 1,
        kEmptyFrame = 2,
        kCountBack = 3,
        kCount = 4,
        kWideCountBack = 5,
        kWideCount = 6,
        kBuyBadge = 7,
        kUseBadge = 8
    };
    PAccessorlistItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    std::u16string GetTooltipText() override;
    void ShowItem(SAccessoryItem const& item);
    SAccessoryItem const& Item() const { return m_item; }
    // The button's images of every state.
    static std::array<std::u16string, 7> ButtonImages(SAccessoryItem const& item, std::u16string const& icon,
                                                      bool positionList);
    // Whether a level lies outside a product's range (the range applies
    // unless it is (1, 999) or leaves 1..999).
    static bool OutsideLevels(std::uint32_t const (&range)[2], int level);

protected:
    virtual bool PositionList() const { return true; }
    SAccessoryItem m_item;
};

// The position list of the selected player: 14 rows.
class PAccessoryManageItemList : public TSelCtrl<SAccessoryRow> {
public:
    PAccessoryManageItemList();
    void SetPlayer(std::uint32_t player);
    void AddPreview(SAccessoryItem const& item);
    void RemovePreview(int position);
    void Show(CAccessoryPositions::Items const& items);
    CAccessoryPositions& Positions() { return m_positions; }
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    bool LayoutAdjusted() const { return m_layoutAdjusted; }

private:
    CAccessoryPositions m_positions;
    bool m_layoutAdjusted = false;
};

// The selected player: name (0), the image shown without one (1), the 3D
// figure (2), his positions (3).
class PAccessoryManagePlayer : public CInrCtrl {
public:
    enum : int { kName = 0, kNobody = 1, kFigure = 2, kPositions = 3 };
    PAccessoryManagePlayer();
    void SetTeam(ZRef<INSTANTTEAM> team);
    void ShowPlayer(std::uint32_t player);
    void RefreshFigure(std::uint32_t player);
    PAccessoryManageItemList* Positions() { return GetChild<PAccessoryManageItemList>(kPositions); }
    // The figure's record last given to the 3D control (tests).
    SPreviewRecord const& Figure() const { return m_figure; }
    std::vector<std::uint32_t> const& FigurePlayers() const { return m_figurePlayers; }

private:
    ZRef<INSTANTTEAM> m_team;
    std::vector<std::uint32_t> m_figurePlayers; // captain first
    SPreviewRecord m_figure;
};

class CAccessoryManage : public TPartedInitPane<TPopupPane<TClosePane<CInrCtrl>>>, public IAccessoryKindManagePane {
    using Base = TPartedInitPane<TPopupPane<TClosePane<CInrCtrl>>>;

public:
    enum : int { kBackground = 0, kPlayer = 5, kAllPlayers = 6, kClose = 7, kQuickMenu = 8 };
    CAccessoryManage();
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    virtual void CancelPreview(int position);

    void EquipItem(SAccessoryItem const& item) override;
    void PreviewItem(SAccessoryItem const& item) override;
    void UnequipItem(SAccessoryItem const& item) override;
    void SelectPlayer(std::uint32_t player);
    void SelectQuickEquipPlayer(std::uint32_t player);

    std::uint32_t SelectedPlayer() const { return m_selected; }
    std::uint32_t QuickEquipPlayer() const { return m_quickPlayer; }
    INSTANTTEAM* Squad() const { return m_squad.get(); }
    PAccessoryManagePlayer* PlayerPane() { return GetChild<PAccessoryManagePlayer>(kPlayer); }
    PAccessoryManagePlayerList* PlayerList();
    PQuickEquipPopupMenu* QuickMenu();
    // The popup on the screen, or null.
    static CAccessoryManage* Shown();

private:
    void ShowQuickMenu(bool on);
    ZRef<INSTANTTEAM> m_squad;
    std::uint32_t m_selected = 0;
    std::uint32_t m_quickPlayer = 0;
};

// A button's images of its seven states (normal first), then its normal
// look again.
class CRawBtnCtrl;
void SetButtonImages(CRawBtnCtrl* button, std::array<std::u16string, 7> const& images);

// The popup a pane lies in, or null.
CAccessoryManage* OwnerPopup(CPane* pane);

// Creates the popup over the screen and runs its initial update; false
// when its layout is missing.
bool OpenAccessoryManage();
