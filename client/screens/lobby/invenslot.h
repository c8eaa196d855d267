#pragma once
// The item list's slot (PInvenListItem) and the ten-slot list (PInvenList):
// how an entry looks (icon by source, count badges by range, level marks,
// the dimmed form on a screen where it cannot be used, the source line,
// the membership cards' benefit lists, the new-item animation), what a
// click does with it (the free, membership and held paths and each item's
// own action) and the shop's buy dialog on a right click.
#include "client/screens/lobby/baritems.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPane;

// The slot's children.
enum : int {
    kInvSlotIcon = 0,
    kInvSlotEmpty = 1,
    kInvSlotBadgeSmall = 2,   // 1 to 99: image 2, text 3
    kInvSlotBadgeMiddle = 4,  // 100 to 999: image 4, text 5
    kInvSlotBadgeLarge = 6,   // 1000 and above: image 6, text 7
    kInvSlotLevelLock = 8,
    kInvSlotLevelRange = 9,
    kInvSlotNewAnim = 10,
    kInvSlotExpiry = 11,
    kInvSlotChildren = 12,
};
constexpr int kInvenListSlots = 10;
// A click within this time of the last use (of any slot) only renews it.
constexpr DWORD kInvSlotUseGuardMs = 500;
// The dimmed form's alpha offset of the icon and the level marks.
constexpr int kInvSlotDimOffset = -102;
// The new-item animation: "tmbk", 11 frames a cycle, 5 cycles, 40 ms a
// frame after a first wait of 2000 ms.
constexpr std::int32_t kInvSlotNewAnimTimer = PaneTimerId("tmbk");
constexpr int kInvSlotNewAnimFirstMs = 2000, kInvSlotNewAnimFrameMs = 40, kInvSlotNewAnimFrames = 11, kInvSlotNewAnimCycles = 5;
// The dream-team coupon needs this many squad players.
constexpr int kDreamTeamSquad = 17;
// The LP envelope's level and the conversion cards' grade (shown as +7).
constexpr int kLpEnvelopeLevel = 100;
constexpr std::uint32_t kConvertGrade = 6;
constexpr int kConvertShownGrade = 7;
// The muffler change (133 {u32 item}).
constexpr std::uint16_t kMufflerMessage = 133;
constexpr std::int32_t kMufflerFreeData = 1013;

// What a slot reads of the session for its entry.
struct SSlotFacts {
    bool product = false;  // the catalogue has a product of the code
    std::u16string name;
    bool onSale = false;
    std::u16string categoryText;  // the product's category text when it is of category 70
    SProductLevels useLevels, secondLevels;
    int level = 0;  // the manager level; 0 unknown
    int pcFreeCount = 0;    // the PC-room free count of the code
    int pcUsesToday = 0;
    int membershipCap = 0;  // of the main-bar allowance
    int membershipUses = 0;       // the recovery items' counter
    int secondMembershipUses = 0;
    bool pcBenefits = false;  // a PC room with bonus 8, or switch 27
    bool hasPremium = false;
    int premiumDays = 0;
    int nation = 0;
    std::u16string usableScreens;  // letters; empty: anywhere
    char16_t screenLetter = 0;     // the current main screen's
    bool boxItem = false, boxKey = false;
    std::int32_t ownedCount = 0;
    std::u16string periodText;
    bool expiryShown = false;  // a held item the new entry's expiry line names
};

// How a slot shows its entry.
struct SSlotLook {
    bool empty = true;
    std::u16string icon, iconPressed;
    bool lockMark = false, rangeMark = false;
    std::u16string tooltip;
    int badge = -1;  // 0 small, 1 middle, 2 large; -1 none
    std::u16string badgeText;
    bool dimmed = false;
    bool zeroBadges = false;  // 270400-270700: "00" in all three
    std::u16string label, prefix, subLabel;
    // The free-use states the use reads as well.
    bool pcFree = false, premium = false, premiumFree = false;
    int count = 0;
};
SSlotLook SlotLook(SBarItemRow const& entry, SSlotFacts const& facts);
// The entry's facts from the catalogue, the pools, the counters and the
// session; a source set for tests replaces them (null restores).
SSlotFacts SlotFactsOf(SBarItemRow const& entry);
void SetSlotFactsSource(std::function<SSlotFacts(SBarItemRow const&)> source);

// What a use does beyond the lobby host's boxes: the item box with its
// three buttons (2 "모두사용", 3 "사용", 6 "취소"), the screens of other
// subsystems by name, the cards card conversion takes and the squad's size.
// Tests set their own; an empty set restores the client's.
struct SSlotUseServices {
    std::function<int(std::u16string const& text)> useItemBox;
    std::function<bool(char const* name, std::vector<std::int64_t> const& values)> open;
    std::function<std::vector<std::uint64_t>(std::uint32_t item)> convertibleCards;
    std::function<int()> squadSize;
    // The user's room slot code and whether the main screen is the
    // formation screen, or a team management screen of a mode.
    std::function<int()> roomSlot;
    std::function<bool(CPane* screen)> formationScreen, teamMgmtVariant;
    // The user's side's current muffler (0: none).
    std::function<std::uint32_t()> currentMuffler;
    std::function<bool()> openLpEnvelope;
    std::function<int(CPane* screen, std::uint32_t code, std::int32_t count)> useItem;
    std::function<int(std::uint32_t code)> buy;
};
void SetSlotUseServices(SSlotUseServices services);
// The use of an entry as a click on its icon runs it (the double-click and
// 500 ms guards are the slot's); the item's own action, a refusal box, or
// nothing.
void UseSlotEntry(SBarItemRow const& entry, SSlotFacts const& facts);
// Forgets the last use time (tests).
void ResetSlotUseTime();

class PInvenListItem : public CInrCtrl {
public:
    PInvenListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    // The texts the owning screen reads for the item's name line.
    std::u16string const& Label() const { return m_label; }
    std::u16string const& Prefix() const { return m_prefix; }
    std::u16string const& SubLabel() const { return m_subLabel; }
    SBarItemRow const* Entry() const;
    int AnimFrame() const { return m_frame; }
    int AnimCycle() const { return m_cycle; }

private:
    void Show(SBarItemRow const* entry);
    std::u16string m_label, m_prefix, m_subLabel;
    int m_frame = 0, m_cycle = 0;
};

class PInvenList : public TSelCtrl<SBarItemRow> {
public:
    PInvenList();
};
