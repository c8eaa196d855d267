#pragma once
// The honour shop ("명예의 전당"): CHonorShopPane, the full screen on which
// the user spends honour points (GP) on the catalogue's GP products and
// manages the GP items he owns. Two stock panels, one shown at a time (the
// bar's action button switches them): the catalogue's GP products and the
// user's own GP items, each a category page of paged item cells with a
// search box; the welcome panel with the GP balance; the try-on preview
// (the item shop's, shopplayer.h); and the nickname-change item's input.
#include "client/data/managers/dpitem.h"
#include "client/screens/shop/shopplayer.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInPacket;
class CShop;

constexpr char16_t kHonorShopLayout[] = u"xml\\_shop_honor.xml";
constexpr int kHonorShopScreenKind = 27;
// The bar's action button: "내아이템" over the catalogue, "아이템샵" over
// the owned items.
constexpr int kHonorCatalogueActionMode = 6, kHonorOwnedActionMode = 7;
// The new-nickname item, whose use this screen asks a name for.
constexpr std::uint32_t kHonorNicknameItem = 13000;
constexpr int kHonorNicknameMaxBytes = 14;
// The item whose confirmed use carries a text of the server's, shown in a
// modeless box.
constexpr std::uint32_t kHonorServerTextItem = 220;
// The muffler items whose mark the preview shows (children 2 to 13).
constexpr std::uint32_t kHonorMufflers[] = {390100, 390200, 390300, 390310, 390320, 390330,
                                            390340, 390350, 390360, 390370, 390380, 390390};
// The league context's free data naming the manager's muffler (first arg).
constexpr std::int32_t kHonorMufflerFreeData = 1013;
// Codes whose cells never offer their second button.
constexpr std::uint32_t kHonorNoSecondButton[] = {300100, 300200};

// Children of the screen.
enum : int {
    kHonorCatalogue = 0,
    kHonorOwned = 1,
    kHonorFirstMuffler = 2,   // 2 to 13
    kHonorPreview = 14,       // the try-on preview (PShopPlayer)
    kHonorNickname = 18,
    kHonorAttrButtons = 19,   // buttons 1 and 2: not ready yet
    kHonorCatalogueMark = 20,
    kHonorOwnedMark = 21,
    kHonorWelcome = 26,       // texts 1 to 4
    kHonorNote = 27,          // the shops' note (PShopTooltip), while no squad is in the preview
};
// Children of a stock panel: its category page and its tab strip.
enum : int { kHonorPanelPage = 1, kHonorPanelTabs = 2 };
// Children of a category page.
enum : int {
    kHonorPageCaption = 0,
    kHonorPageList = 1,
    kHonorPagePager = 2,  // previous 0, next 1, the page text 2
    kHonorPageSearchEdit = 3,
    kHonorPageSearch = 4,
};
// Children of an item cell.
enum : int {
    kHonorCellEmpty = 0,
    kHonorCellPreview = 1,
    kHonorCellIcon = 2,
    kHonorCellNew = 3,
    kHonorCellName = 4,
    kHonorCellMark = 5,
    kHonorCellAmount = 6,
    kHonorCellWearer = 7,
    kHonorCellSecond = 8,
    kHonorCellFirstButton = 9,
    kHonorCellSecondButton = 10,
};

// A GP product: paid in honour points.
bool IsHonorProduct(OBItemInfo const* product);

// The catalogue's GP products of the category in the catalogue's order
// (a non-empty word: those whose name or second text holds it).
std::vector<OBDPItem> HonorCatalogueRows(CShop const& shop, int category, ZXStringW const& word);
// The user's still valid items of the category whose product is a GP one.
std::vector<OBDPItem> HonorOwnedRows(int category);
// Pads with empty rows to a non-zero multiple of the page size.
void HonorPadToPage(std::vector<OBDPItem>& rows, int pageSize);

// The action of an owned row's first button: 0 none, 1 buy, 2 use, 3 equip,
// 4 take off.
int HonorActionState(OBDPItem const& item);
// The row's usage class: 1 gift, 2 information, 3 none (0: no button).
int HonorUsageClass(OBDPItem const& item);
// A product whose accessory kind a player wears (1-12, 14).
bool HonorProductWearable(std::uint32_t code);
// Whether a row's preview button is offered: a catalogue product a player
// wears, an in-use entry of a fixed code.
bool HonorIsWearableKind(OBDPItem const& item);
// Whether a row's preview button shows it applied: a catalogue product the
// preview holds (previewed: the codes of its slots); a held or fellowship
// item that serves no place, an in-use one too unless of a fixed code; a
// player's item that he wears.
bool HonorIsApplied(OBDPItem const& item, std::vector<std::uint32_t> const& previewed);
int HonorProductUsageClass(OBItemInfo const& product);
// The welcome panel's balance line with the balance grouped by commas.
std::u16string HonorBalanceText(std::uint32_t balance);

// The seam the screen's boxes and the name input go through; tests answer
// them, the defaults are the client's message box and edit dialog.
struct SHonorShopSeam {
    std::function<void(std::u16string const& text)> box;
    std::function<bool(std::u16string const& text)> confirm;
    std::function<bool(std::u16string const& prompt, std::u16string& text)> editNickname;
    std::function<void(std::u16string const& text)> modeless;
    // The World Cup mode's notice box (the wide one).
    std::function<void(std::u16string const& text)> notice;
    // False when a pending invitation or event state was dealt with instead
    // of the purchase (the lobby's check; none: true).
    std::function<bool()> invitesPass;
};
void SetHonorShopSeam(SHonorShopSeam seam);

// One item cell: Owned false for the catalogue's product cells.
template <bool Owned>
class PHonorStock : public CInrCtrl {
public:
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    OBDPItem const& Item() const { return m_item; }
    void OnBuy();
    void OnGift();
    void OnInfo();
    void OnUse();
    void OnEquip();
    void OnUnequip();
    // The cell's tooltip for a product with accessory data: what a click
    // does (mode 0) or the product's name, and its description.
    void SetCellTooltip(std::uint32_t code, int mode);

private:
    void Fill();
    OBDPItem m_item;
};

template <bool Owned>
class PHonorStockList : public TSelCtrl<OBDPItem> {
public:
    static constexpr int kMaxCells = 20;
    PHonorStockList();
};

// A category page: its list, pager and search.
template <bool Owned>
class PHonorStockKind : public CInrCtrl {
public:
    static constexpr int kMessage = Owned ? 89 : 85;
    PHonorStockKind();
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnMouseWheel(SInputEvent& e) override;
    void OnUpdate() override;
    virtual void Reload();
    void RebuildList();
    void TurnPage(int index);
    void Search();
    PHonorStockList<Owned>* List() { return dynamic_cast<PHonorStockList<Owned>*>(GetChildByIndex(kHonorPageList)); }
    int Category() const;
    std::u16string PagerText();

private:
    void Fill(std::vector<OBDPItem> rows);
};

// A stock panel: the tab strip and its pages.
template <bool Owned>
class PHonorStockDP : public CInrCtrl {
public:
    PHonorStockDP();
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void ShowTabPage(int tab);
    PHonorStockKind<Owned>* Page() { return dynamic_cast<PHonorStockKind<Owned>*>(GetChildByIndex(kHonorPanelPage)); }
};

class CHonorShopPane : public CPartedPane {
public:
    CHonorShopPane();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnUseItem(int itemCode, int count) override;
    int OnItemUsed(int itemCode, CInPacket* reply) override;
    int OnAppEvent2049(std::uint32_t) override;
    int OnAppEvent2050(std::uint32_t) override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

    // A cell's preview button: the product on the preview's player or off.
    void TogglePreview(OBDPItem const& item);
    // The codes of catalogue products the preview wears.
    std::vector<std::uint32_t> CollectPreviewedCodes();
    bool ShowsOwnedItems() const { return m_showOwned; }
    PShopPlayer* Preview() { return dynamic_cast<PShopPlayer*>(GetChildByIndex(kHonorPreview)); }
    PHonorStockDP<false>* CataloguePanel() { return dynamic_cast<PHonorStockDP<false>*>(GetChildByIndex(kHonorCatalogue)); }
    PHonorStockDP<true>* OwnedPanel() { return dynamic_cast<PHonorStockDP<true>*>(GetChildByIndex(kHonorOwned)); }

private:
    void SetWelcomeTexts();
    void RefreshPreview();
    // The preview's player choice by whether a squad stands: with one the
    // combo is enabled and the note hidden; without, the no-player picture,
    // no line mark, a disabled combo holding one empty entry, and the note.
    void UpdatePlayerChoice();
    void RefreshMufflers();
    // The user's team plays the 2010 World Cup league, or the room is a
    // World Cup match.
    bool InWorldCupLeague() const;
    bool PreviewSlotsAllowed() const;
    // The user's team has players.
    static bool HasSquad();
    bool m_showOwned = false;
};

// Registers the honour shop's main-screen switch (EMainScreen::HonorShop).
void RegisterHonorShopScreen();
