#pragma once
// The skill popup of a slot: the skill items that can go into it (owned
// ones first hand, others as the shop sells them), one or two lists of
// five, an information box over the hovered row; a click equips the skill
// into the slot (89 kind 19), a right click opens its purchase.
#include "client/screens/team/parts/skillslots.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kSkillKindLayout[] = u"xml\\_skillkindpane.xml";
// Over the main bar (depth 4) and the screens, as the other self-closing
// popups: the slots sit just above the bar, and the popup reaches over it.
constexpr int kSkillKindDepth = 6;
// Offered always, and beside them outside Korea (nation code not 0).
constexpr std::uint32_t kSkillCodesEverywhere[] = {460110, 460120};
constexpr std::uint32_t kSkillCodesAbroad[] = {460130, 460140, 460150, 460160};
constexpr int kSkillKindRows = 5;
// The popup stands this far above the slot it opens from.
constexpr int kSkillKindRaise = 7;
constexpr int kSkillKindScreenWidth = 1024;
constexpr int kSkillRowAlpha = -144;
constexpr char16_t kSkillRowTooltip[] = u"클릭 : 장착, 우클릭 : 구매";
constexpr char16_t kSkillInfoFormat[] = u"<font color='blue'>%s</font> <font color='green'>%s</font>\n%s";
constexpr char16_t kSkillInfoBg[] = u"common\\_iteminfo_bg.tga";
// The box's picture when it opens leftwards at the screen's right edge.
constexpr char16_t kSkillInfoBgRight[] = u"common\\_iteminfo_bg1.tga";

// One offered skill: an owned entry (kind 3) or a product on sale (kind
// 0); kind -1 is an empty row.
class OBDPSkillItem : public CTRLDATA {
public:
    int kind = -1;
    std::uint32_t code = 0;
};
inline bool SameRecord(OBDPSkillItem const& a, OBDPSkillItem const& b)
{
    return a.kind == b.kind && a.code == b.code;
}

// The offered skills in their order for the nation: an owned entry usable
// once whose product is in sale state 'O', else the product when it is on
// sale, else nothing; codes the catalogue lacks are not offered.
std::vector<OBDPSkillItem> OfferedSkills(int nation);

// Whether a row's item is for sale: an owned entry's product in sale state
// 'O', a product on sale.
bool IsSkillForSale(OBDPSkillItem const& item);

// A skill row: 0 the empty row's ground, 1 the skill's button, 2 the empty
// placeholder, 3/4 the small amount badge and text (below 100), 5/6 the
// wide ones.
class PSkillkindlistItem : public CInrCtrl {
public:
    enum : int { kGround = 0, kButton = 1, kEmpty = 2, kBadge = 3, kBadgeText = 4, kWideBadge = 5, kWideBadgeText = 6 };
    std::u16string GetTooltipText() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    void SetItem(OBDPSkillItem const& item);
    void Take(OBDPSkillItem const& item) { SetItem(item); }
    OBDPSkillItem const& Item() const { return m_item; }
    // The information box's texts: "[name]", the product's text slot 1 and
    // " (period)".
    std::u16string const& NameText() const { return m_name; }
    std::u16string const& Description() const { return m_description; }
    std::u16string const& PeriodText() const { return m_period; }

private:
    OBDPSkillItem m_item;
    std::u16string m_name, m_description, m_period;
};

class PSkillkindlist : public TSkillRowList<OBDPSkillItem, PSkillkindlistItem, kSkillKindRows> {
};

// The information box: 0 its picture, 1 the text.
class PSkillKindInvenInfo : public CInrCtrl {
public:
    enum : int { kPicture = 0, kText = 1 };
};

// 0 the ground, 1 the second list's ground, 2 the first list, 3 the second,
// 4 collapse, 5 expand, 6 the pager, 7 the information box. The lists
// page by the mouse wheel; the popup leaves the pager's buttons alone.
class PSkillKindPane : public CRolloutSuicidePane {
public:
    enum : int {
        kGround = 0, kSecondGround = 1, kFirstList = 2, kSecondList = 3, kCollapse = 4, kExpand = 5, kPager = 6,
        kInfo = 7
    };
    PSkillKindPane();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    int OnClose() override;
    void SetSlot(std::int16_t slot) { m_slot = slot; }
    std::int16_t Slot() const { return m_slot; }
    PSkillkindlist* List(int which) { return GetChild<PSkillkindlist>(which); }
    void Expand();
    void Collapse();

private:
    void ShowInfo(PSkillkindlistItem& row);
    std::int16_t m_slot = 0;
};

// 89 {19, code, slot}.
void SendSkillEquip(CPane* sender, std::uint32_t code, std::int16_t slot);
// Opens the popup beside the slot row for its slot and runs it until it
// closes.
void RunSkillKindPane(CPane* row, std::int16_t slot);
