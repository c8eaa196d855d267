#pragma once
// The term alarms: the gifts of the gift box whose term ran out (reported
// to the server as they open) and the items in use that run out within
// days; each a close button over a list of five rows that scrolls row by
// row. Also the arrival popup of a product received (CItemInfoDialog).
#include "client/data/managers/itempools.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kTermGiftAlarmLayout[] = u"xml\\_termgiftalarmdlg.xml";
constexpr char16_t kTermItemAlarmLayout[] = u"xml\\_termitemalarmdlg.xml";
constexpr char16_t kItemInfoLayout[] = u"xml\\_iteminfodialog.xml";
constexpr int kTermAlarmRows = 5;
constexpr std::uint32_t kTermRed = 0xFFDD2217;
constexpr std::uint32_t kTermGreen = 0xFF038E00;

enum : int { kTermAlarmScroll = 1, kTermAlarmClose = 2 };
enum : int { kTermScrollList = 0, kTermScrollUp = 1, kTermScrollDown = 2, kTermScrollThumb = 3 };
enum : int { kTermRowIcon = 0, kTermRowName = 1, kTermRowSent = 2, kTermRowLeft = 2, kTermRowExpiry = 3 };
enum : int { kInfoConfirm = 1, kInfoIcon = 2, kInfoHeading = 3, kInfoSentence = 4, kInfoHint = 5, kInfoNote = 6 };

// An item in use as the item alarm lists it: its code.
struct STermItemRow : CTRLDATA {
    std::uint32_t code = 0;
};
inline bool SameRecord(STermItemRow const& a, STermItemRow const& b) { return a.code == b.code; }
inline SSortKey GetSortKey(STermItemRow const&, int) { return SSortKey(0); }
inline SSortKey GetSortKey(OBUserGift const&, int) { return SSortKey(0); }

// The time left of an entry in use, red at 3 days or less, green above.
std::uint32_t TermItemColour(int daysLeft);

class PTermGiftAlarmListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PTermItemAlarmListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

template <class Row, class Item>
class TTermAlarmList : public TScrollableSelCtrl<Row> {
public:
    TTermAlarmList()
    {
        for (int r = 0; r < kTermAlarmRows; ++r)
            this->RegisterChildCreator(&NewPane<Item>, SStaticID {r});
    }
};
using PTermGiftAlarmList = TTermAlarmList<OBUserGift, PTermGiftAlarmListItem>;
using PTermItemAlarmList = TTermAlarmList<STermItemRow, PTermItemAlarmListItem>;

// The list at child 0 moved one row by the buttons at 1 and 2; the thumb
// at 3 follows the position.
class CTermAlarmScrollBase : public CInrCtrl {
public:
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnMouseWheel(SInputEvent& e) override;
    void Scroll(int rows);
    void PlaceThumb();
    int Offset() const { return m_offset; }
    virtual CSelCtrlBase* ListBase() = 0;

private:
    int m_offset = 0;
    int m_thumbTop = -1;
};

template <class List>
class TTermAlarmScroll : public CTermAlarmScrollBase {
public:
    TTermAlarmScroll() { RegisterChildCreator(&NewPane<List>, SStaticID {kTermScrollList}); }
    List* ListPane() { return dynamic_cast<List*>(GetChildByIndex(kTermScrollList)); }
    CSelCtrlBase* ListBase() override { return ListPane(); }
};
using PTermGiftAlarmScrollList = TTermAlarmScroll<PTermGiftAlarmList>;
using PTermItemAlarmScrollList = TTermAlarmScroll<PTermItemAlarmList>;

class CTermGiftAlarmDlg : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    explicit CTermGiftAlarmDlg(std::vector<OBUserGift> const& gifts);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PTermGiftAlarmScrollList* Scroll();

private:
    std::vector<OBUserGift> const* m_gifts;
};

class CTermItemAlarmDlg : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    // Item codes in the order the pool gave them (soonest first).
    explicit CTermItemAlarmDlg(std::vector<std::uint32_t> const& codes);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PTermItemAlarmScrollList* Scroll();

private:
    std::vector<std::uint32_t> const* m_codes;
};

// The arrival sentence of a product and count ("<name> ... 선물 받았습니다").
struct OBItemInfo;
std::u16string ArrivalSentence(OBItemInfo const& product, int count);

class CItemInfoDialog : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    CItemInfoDialog(std::uint32_t product, int count, std::u16string heading, std::u16string hint,
                    std::u16string note);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    std::uint32_t m_product;
    int m_count;
    std::u16string m_heading, m_hint, m_note;
};

// Open modeless under the root; null when the layout is missing.
CTermGiftAlarmDlg* OpenTermGiftAlarm(std::vector<OBUserGift> const& gifts);
CTermItemAlarmDlg* OpenTermItemAlarm(std::vector<std::uint32_t> const& codes);
CItemInfoDialog* OpenItemInfoDialog(std::uint32_t product, int count, std::u16string heading = {},
                                    std::u16string hint = {}, std::u16string note = {});
