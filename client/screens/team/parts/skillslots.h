#pragma once
// The skill slots of the management tab panes: four numbered slots, each
// showing the special move equipped there (from the skill pool) or, when
// empty, a placeholder or the lock of a slot not yet opened. A click on an
// equipped slot takes its skill off; the item messages refill the view.
#include "client/data/managers/session.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>

class CRawBtnCtrl;
class CSendPacket;
class CSkillItemPool;
class CUserItemPool;

constexpr std::uint16_t kSkillItemMessage = 89;
constexpr std::uint8_t kSkillEquipKind = 19, kSkillTakeOutKind = 20;
// The slot-addition item: at remaining count c the slots up to c + 1 open.
constexpr std::uint32_t kSkillSlotAddItem = 460100;
constexpr int kSkillSlotCount = 4;
constexpr char16_t kSkillHelpText[] = u"개인기를 슬롯에 장착하시면 해당 슬롯의 숫자키를\n눌러 게임 중에 발동시킬 수 "
                                      u"있습니다. 잠긴 슬롯은\n슬롯추가 아이템으로 열 수 있습니다.";
constexpr char16_t kSkillTakeOutFailed[] = u"<font color = 'blue'>%s</font> 아이템 해제 실패 하였습니다.";

// Both kinds of skill row keep their amount badges at these children, the
// badge's text right after it.
constexpr int kSkillBadge = 3, kSkillWideBadge = 5;

// What the slot rows and the popup's rows show alike.
namespace skill_ui {
// Show or hide without telling the parent.
void ShowQuiet(CPane* pane, bool on);
void SetAlphaOffset(CPane* pane, int value);
// `shown` for the button states 0, 6, 5 and 2, `pressed` for 1, 3 and 4;
// then state 6 and back to 0.
void SetButtonImages(CRawBtnCtrl* button, std::u16string const& shown, std::u16string const& pressed);
// The badges' pictures and the amount n; the small badge shows 0 < n < 100,
// the wide one n >= 100, neither unless `shown`.
void ShowBadges(CPane* row, std::int32_t n, bool shown);
// "item\<icon>_s.tga" for an owned entry, "item\<icon>_b.tga" else.
std::u16string ItemPicture(std::u16string const& icon, bool owned);
} // namespace skill_ui

// A slot's record: the displayed item (kind 3 over the owned entry; no kind
// when empty) and the slot number from 1.
class OBDPSlotItem : public CTRLDATA {
public:
    OBDPItem item;
    std::int16_t slot = 0;
    std::uint32_t Code() const { return item.kind == OBDPItem::kInUse ? item.used.ItemCode() : 0; }

    OBDPSlotItem() = default;
    OBDPSlotItem(OBDPSlotItem const&) = default;
    // The base (its reference count and text) belongs to the list that
    // holds the record: a list copying it too does so itself, first.
    OBDPSlotItem& operator=(OBDPSlotItem const& o)
    {
        item = o.item;
        slot = o.slot;
        return *this;
    }
    // The item by its kind and key values, then the slot; the base takes no
    // part.
    bool operator==(OBDPSlotItem const& o) const { return item == o.item && slot == o.slot; }
};
inline bool SameRecord(OBDPSlotItem const& a, OBDPSlotItem const& b) { return a == b; }

// Slot n is locked without the slot-addition item, or when its remaining
// count plus 1 is below n.
bool IsSkillSlotLocked(int slot, CUserItemPool const& items);

// Where the failure texts go: a message box (OK) unless a test records them.
void SetSkillNoticeSink(std::function<void(std::u16string const&)> sink);
// 89 {kind, code, slot}, sent by the pane (its last sent message) with no
// reply awaited.
void SendSkillRequest(CPane* sender, std::uint8_t kind, std::uint32_t code, std::int16_t slot);
// 89 {20, code, slot} when the catalogue knows the code and both are not 0;
// else the failure box with the product's name. Whether it went out.
bool SendSkillTakeOut(CPane* sender, std::uint32_t code, std::int16_t slot);

// A slot: 0 the skill's button, 1 the empty placeholder, 2 the lock mark,
// 3/4 the small amount badge and text (below 100), 5/6 the wide ones.
class PSkillListItem : public CInrCtrl {
public:
    enum : int {
        kButton = 0, kEmpty = 1, kLock = 2, kBadge = kSkillBadge, kBadgeText = 4, kWideBadge = kSkillWideBadge,
        kWideBadgeText = 6
    };
    std::u16string GetTooltipText() override { return {}; }
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The mouse over the row itself opens the skill popup for its slot,
    // unless the slot is locked.
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    // The record received: a skill the user no longer has is taken off
    // first; then the row shows it.
    void SetSlot(OBDPSlotItem const& r);
    // A record of the list: the rows past the slots (slot 0) keep theirs.
    void Take(OBDPSlotItem const& r)
    {
        if (r.slot != 0)
            SetSlot(r);
    }
    void ShowSlot();
    // The pane tree's update shows the slot again (a lock the slot-addition
    // item has opened since).
    void OnUpdate() override;
    OBDPSlotItem const& Slot() const { return m_slot; }

private:
    OBDPSlotItem m_slot;
};

// A list of Rows rows of Row, each handed its record through Row::Take.
template <class Record, class Row, int Rows>
class TSkillRowList : public TSelCtrl<Record> {
public:
    TSkillRowList()
    {
        for (int i = 0; i < Rows; ++i)
            this->RegisterChildCreator(&NewPane<Row>, SStaticID {i});
    }
    int OnChildItemData(CPaneID* id, std::intptr_t param) override
    {
        if (!id || id->Next())
            return 1;
        if (auto* row = dynamic_cast<Row*>(this->GetChildByIndex(id->Index())))
            if (auto const* record = reinterpret_cast<Record const*>(param))
                row->Take(*record);
        return 1;
    }
};

class PSkillList : public TSkillRowList<OBDPSlotItem, PSkillListItem, kSkillSlotCount> {
};

// 0 the background, 1 the slots, 2 the popup's place, 3-6 the slot numbers,
// 7 the help button.
class PSkill : public CInrCtrl {
public:
    enum : int { kList = 1, kKindPlace = 2, kFirstNumber = 3, kHelp = 7 };
    PSkill();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& in) override;
    int OnClose() override;
    PSkillList* List() { return GetChild<PSkillList>(kList); }
    // One row per slot from the skill pool (null: the process's) and the
    // user's items: an entry the user still owns shows as a kind-3 item.
    void RefillSlots(CSkillItemPool const* pool = nullptr, CUserItemPool const* items = nullptr);
};
