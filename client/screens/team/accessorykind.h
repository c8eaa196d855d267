#pragma once
// The accessory kind pane: the roll-out beside an accessory position that
// offers every accessory of the position's kind, the user's own free items
// first and then the catalogue's products on sale, five to a row (the
// compact view) or up to five rows a page (the grid view). A click puts an
// owned item on or tries a product on, a right click buys it, hovering
// shows its information.
#include "client/screens/team/accessorymanage.h"
#include "client/ui/common/popupmenu.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kAccessoryKindLayout[] = u"xml\\_accessorykindpane.xml";
constexpr char16_t kAccessoryKindLayoutRight[] = u"xml\\_accessorykindpaneright.xml";
constexpr int kKindRowItems = 5, kKindGridRows = 5, kKindPageItems = kKindRowItems * kKindGridRows;
constexpr int kKindScreenWidth = 1024, kKindScreenBottom = 768;
constexpr int kKindInfoShiftRight = 70;

// The items the pane offers for a kind: the free owned entries of each code
// (state 5), then the code's product when it is on sale (state 0); `owned`
// counts the first.
struct SKindItems {
    std::vector<SAccessoryItem> items;
    int owned = 0;
};
SKindItems CollectKindItems(int kind);
// The grid's last page for a number of items (integer division by 25).
inline int KindLastPage(int items) { return items / kKindPageItems; }

// One item of a row: the accessory item control with the information
// panel's texts.
class PAccessorykindlistItem : public PAccessorlistItem {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    std::u16string GetTooltipText() override;
    std::u16string bracketName, description, tag;

protected:
    bool PositionList() const override { return false; }
};

// A row of five items.
class PAccessorykindlist : public TSelCtrl<SAccessoryRow> {
public:
    PAccessorykindlist();
};

// The information panel: background (0), text (1).
class PAccessoryKindInvenInfo : public CInrCtrl {
public:
    PAccessoryKindInvenInfo();
};

class PAccessoryKindPane : public CRolloutSuicidePane {
public:
    enum : int {
        kFirstFrame = 0,
        kFirstRow = 5,
        kLastRow = 9,
        kCompact = 10,
        kGrid = 11,
        kPager = 12,
        kInfo = 13,
        kPassOn = 14
    };
    PAccessoryKindPane(IAccessoryKindManagePane* owner, SAccessoryItem item, ZRef<CPaneID> opener, bool right);
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;

    // view 1 compact, 0 grid.
    void Fill(SAccessoryItem const& item, int view);
    void Page(int direction);
    int GridPage() const { return m_page; }
    CPane* FrameImage() const { return m_frame; }
    // The item at a row (5-9) and column, or null.
    SAccessoryItem const* ItemAt(int row, int column);
    // The pane open on the screen, or null.
    static PAccessoryKindPane* Open();

private:
    PAccessorykindlist* Row(int row) { return GetChild<PAccessorykindlist>(row); }
    PAccessorlistItem* ItemControl(CPaneID* id);
    void FillGrid(int kind);
    void KeepOpenArea();

    IAccessoryKindManagePane* m_owner;
    CPane* m_frame = nullptr;
    SAccessoryItem m_item;
    ZRef<CPaneID> m_opener;
    bool m_right;
    int m_page = 0;
};

// Opens the kind pane for the item beside the opener and runs it modally:
// right-hand at the opener's top-left corner, else its right edge at the
// opener's left edge and 5 px above it.
int RunAccessoryKindPane(IAccessoryKindManagePane* owner, SAccessoryItem const& item, CPane* opener, bool right);
