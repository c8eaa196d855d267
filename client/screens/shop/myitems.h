#pragma once
// The my-items screen: CShopMyItemPane (the full screen) and its panel
// CShopMyItemMain with the owned items of a tab in a paged 5x2 grid, the
// preview, the banner and the detail pane of the chosen item
// (PShopMyItemItemSelect: use, equip, take off, buy again). The bar's
// action button switches between it and the item shop.
#include "client/data/managers/dpitem.h"
#include "client/screens/shop/shopscreen.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr char16_t kShopMyItemLayout[] = u"xml\\_shop_myitem.xml";
constexpr int kShopMyItemActionMode = 7;
enum : int {
    kMyItemBack = 0,
    kMyItemTabs = 1,
    kMyItemPlayer = 2,
    kMyItemBanner = 3,
    kMyItemSelect = 4,
    kMyItemGrid = 5,
    kMyItemPager = 6,
};
enum : int { kMySlotButton = 0, kMySlotIcon = 1, kMySlotState = 2, kMySlotBuyLevel = 3, kMySlotUseLevel = 4 };
enum : int {
    kMySelIcon = 1,
    kMySelName = 2,
    kMySelSummary = 3,
    kMySelInfo = 4,
    kMySelHint = 5,
    kMySelAction = 6,
    kMySelBuyAgain = 7,
    kMySelBuyLevel = 8,
    kMySelUseLevel = 9,
};
constexpr int kMyItemTabCount = 5;

// The owned item's wearer (0: none) and the entry key of a player-bound
// item.
std::uint32_t MyItemWearer(OBDPItem const& item);
std::uint32_t MyItemEntryKey(OBDPItem const& item);
// The squad player who wears the item (null: none in the user's squad) and
// his name as the squad shows it (empty: none).
class OBMMPlayer;
OBMMPlayer const* MyItemSquadWearer(OBDPItem const& item);
std::u16string MyItemWearerName(OBDPItem const& item);
// Before an owned item is used from a shop screen: a product not used on
// the shop screens (no 'S' among its places) names the places in a box; one
// with a description is asked about first (the description itself when 'S'
// is its only place, else the name question). False: not to be used.
bool ShopItemUseAllowed(OBItemInfo const& product, std::u16string const& description,
                        std::function<void(std::u16string const&)> const& box,
                        std::function<bool(std::u16string const&)> const& ask);
// The rows of a tab: usable owned items whose code has a product that is
// not paid in GP, padded to whole pages of ten.
std::vector<OBDPItem> MyItemRows(int tab);
// The worn mark of an item: -1 none, 0 worn by the previewed player, 1 by
// another squad player.
int MyItemWornState(OBDPItem const& item, std::uint32_t previewed);

class PShopMyItemItemSlot : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    void SetStateMark(int state, bool shown);
};
class PShopMyItemItemSlotList5x2 : public TSelCtrl<OBDPItem> {
public:
    PShopMyItemItemSlotList5x2();
};
class PShopMyItemItemSelect : public CInrCtrl {
public:
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    void OnUpdate() override;
    void SetItem(OBDPItem const& item);
    OBDPItem const& Item() const { return m_item; }

private:
    // The information lines: the wearer, then the uses left (or the
    // experience an experience item gives).
    void ShowInformation();
    OBDPItem m_item;
};

class CShopMyItemMain : public CInrCtrl {
public:
    CShopMyItemMain();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnAppEvent2050(std::uint32_t) override;
    // The wheel may have turned the grid's page: the pager follows.
    int OnMouseWheel(SInputEvent& e) override;
    void Fill(int tab);
    void UpdatePager();
    // Turns the grid to the page that holds an owned item of the code;
    // false when it holds none.
    bool ShowGridItem(std::uint32_t code);
    int Tab() const { return m_tab; }
    PShopMyItemItemSlotList5x2* Grid() { return dynamic_cast<PShopMyItemItemSlotList5x2*>(GetChildByIndex(kMyItemGrid)); }
    std::u16string PagerText();

private:
    int m_tab = 0;
    int m_selectedRow = 0;
};

class CShopMyItemPane : public CPartedPane {
public:
    CShopMyItemPane();
    int OnAppEvent2049(std::uint32_t) override;
    CShopMyItemMain* Main() { return dynamic_cast<CShopMyItemMain*>(GetChildByIndex(1)); }
};

// When the main screen is the my-items screen, it lists the owned items
// again (a reward that came outside the item pools' answers).
void RefreshMyItemScreen();

// Registers the my-items main-screen switch (EMainScreen::ShopMyItem).
void RegisterShopMyItemScreen();
