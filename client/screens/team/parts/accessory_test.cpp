// Accessory slots: filling from the worn items, paired try-ons, the equip
// checks with the worn limit's exemptions, the requests, the preview
// record and the special-item marks.
#include "client/screens/team/parts/accessory.h"
#include "client/screens/team/parts/accessorypane.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Kind 2 is paired (slots 1 and 2), kind 1 single (slot 0), 13 the
// personal trainer, 11 the ceremony kind.
std::map<std::uint32_t, SAccessoryInfo> const& Catalogue()
{
    static const std::map<std::uint32_t, SAccessoryInfo> m = [] {
        std::map<std::uint32_t, SAccessoryInfo> c;
        auto put = [&](std::uint32_t code, int kind, bool paired, int model, char16_t const* name) {
            SAccessoryInfo i;
            i.kind = kind;
            i.paired = paired;
            i.model = model;
            i.name = name;
            c[code] = i;
        };
        for (int s = 0; s < kAccessorySlots; ++s)
            put(kAccessoryDefaults[s], s + 1, false, 1000 + s, u"default");
        put(340400, 2, true, 1001, u"default band");
        put(500001, 1, false, 11, u"Cap");
        put(500002, 2, true, 22, u"Band");
        put(500003, 2, true, 33, u"Other band");
        put(500013, 13, false, 130, u"Trainer");
        put(500011, 11, false, 110, u"Dance");
        c[500011].ceremonyCode = 7;
        put(500012, 11, false, 111, u"Plain kind 11");
        put(380200, 11, false, 7, u"Ceremony");
        put(500020, 4, false, 40, u"Ring");
        c[500020].onePerPlayer = true;
        return c;
    }();
    return m;
}
SAccessoryInfo const* Look(std::uint32_t code)
{
    auto it = Catalogue().find(code);
    return it == Catalogue().end() ? nullptr : &it->second;
}
const AccessorySlotLookup kLook = &Look;

SAccessoryItem Item(std::uint32_t code, std::uint32_t serial, std::uint32_t owner = 0)
{
    return {code, serial, owner, kAccessoryPoolState, true};
}

TEST(accessory_Slots, FillPutsWornItemsThenTheDefaultLook)
{
    CAccessorySlots s;
    s.Fill({Item(500002, 1, 9), Item(500003, 2, 9), Item(500001, 3, 9), Item(777, 4, 9)}, kLook);
    EXPECT_EQ(s.Slots()[0].code, 500001u);
    EXPECT_EQ(s.Slots()[1].code, 500002u);
    EXPECT_EQ(s.Slots()[2].code, 500003u);
    EXPECT_EQ(s.Slots()[3].code, kAccessoryDefaults[3]);
    EXPECT_FALSE(s.Equipped(3));
    // The promotion's stand-in for the default 380100.
    s.Fill({}, kLook, 500020u);
    EXPECT_EQ(s.Slots()[10].code, 500020u);
    s.Reset();
    EXPECT_EQ(s.Slots()[0].code, 0u);
}

TEST(accessory_TryOn, PairedTriesAlternateAndAThirdReplacesTheFirst)
{
    CAccessorySlots s;
    s.Fill({}, kLook);
    EXPECT_EQ(s.TryOn(Item(500002, 1), {}, kLook), u"");
    EXPECT_EQ(s.Slots()[2].code, 500002u);
    s.TryOn(Item(500003, 2), {}, kLook);
    EXPECT_EQ(s.Slots()[1].code, 500003u);
    EXPECT_EQ(s.Slots()[2].code, 500002u);
    s.TryOn(Item(500002, 3), {}, kLook);
    EXPECT_EQ(s.Slots()[2].serial, 3u);
    EXPECT_EQ(s.Slots()[1].code, 500003u);
    // A worn first slot sends every try to the second.
    CAccessorySlots w;
    w.Fill({Item(500003, 5, 9)}, kLook);
    w.TryOn(Item(500002, 6), {Item(500003, 5, 9)}, kLook);
    w.TryOn(Item(500002, 7), {Item(500003, 5, 9)}, kLook);
    EXPECT_EQ(w.Slots()[1].serial, 5u);
    EXPECT_EQ(w.Slots()[2].serial, 7u);
    // Both worn: nothing changes. Ignored and unknown items neither.
    CAccessorySlots full;
    full.Fill({Item(500003, 5, 9), Item(500002, 8, 9)}, kLook);
    const auto before = full.Slots();
    full.TryOn(Item(500002, 6), {}, kLook);
    full.TryOn(Item(300100, 6), {}, kLook);
    full.TryOn(Item(424242, 6), {}, kLook);
    EXPECT_EQ(full.Slots(), before);
    // A one-per-player item the player wears already.
    EXPECT_NE(full.TryOn(Item(500020, 1), {Item(500020, 2, 9)}, kLook).find(u"Ring"), std::u16string::npos);
}

TEST(accessory_TryOn, RemovingATriedItemRepacksThePair)
{
    CAccessorySlots s;
    s.Fill({}, kLook);
    s.TryOn(Item(500002, 1), {}, kLook); // slot 2
    s.TryOn(Item(500002, 2), {}, kLook); // slot 1
    s.RemoveTried(2, kLook);
    // Slot 1's copy of the same code moves into the second slot only when
    // the second slot shows that code; here it shows the default again.
    EXPECT_EQ(s.Slots()[2].code, 340400u);
    EXPECT_EQ(s.Slots()[1].code, 500002u);
    s.RemoveTried(1, kLook);
    EXPECT_EQ(s.Slots()[1].code, 340400u);
}

std::vector<SAccessoryItem> WornDecorative(int n)
{
    std::vector<SAccessoryItem> worn;
    for (int i = 0; i < n; ++i)
        worn.push_back(Item(500002 + static_cast<std::uint32_t>(i % 2), static_cast<std::uint32_t>(100 + i), 9));
    return worn;
}

TEST(accessory_Equip, ChecksAndTheWornLimitsExemptions)
{
    EXPECT_FALSE(CheckEquip(Item(424242, 1), {}, kLook).ok);
    EXPECT_TRUE(CheckEquip(Item(424242, 1), {}, kLook).text.empty());
    EXPECT_TRUE(CheckEquip(Item(500001, 1), {}, kLook).ok);
    const SEquipCheck single = CheckEquip(Item(500001, 1), {Item(500001, 2, 9)}, kLook);
    EXPECT_FALSE(single.ok);
    EXPECT_NE(single.text.find(u"하나만"), std::u16string::npos);
    EXPECT_TRUE(CheckEquip(Item(500002, 1), {Item(500003, 2, 9)}, kLook).ok);
    EXPECT_NE(CheckEquip(Item(500002, 1), {Item(500003, 2, 9), Item(500002, 3, 9)}, kLook).text.find(u"이미"),
              std::u16string::npos);

    // Counting kinds as the slots would not allow, to reach the limit.
    const auto atLimit = WornDecorative(kWornDecorativeLimit);
    const auto below = WornDecorative(kWornDecorativeLimit - 1);
    auto decorative = [&](std::vector<SAccessoryItem> worn, std::uint32_t code) {
        // Only the limit rule: the kind rules are kept out with a fresh kind.
        return CheckEquip(Item(code, 1), worn, kLook);
    };
    EXPECT_TRUE(decorative(below, 500020).ok);
    const SEquipCheck over = decorative(atLimit, 500020);
    EXPECT_FALSE(over.ok);
    EXPECT_NE(over.text.find(u"'red'>12<"), std::u16string::npos);
    EXPECT_TRUE(decorative(atLimit, 500013).ok);  // the personal trainer
    EXPECT_TRUE(decorative(atLimit, 500011).ok);  // kind 11 with a ceremony
    EXPECT_FALSE(decorative(atLimit, 500012).ok); // kind 11 without one
    // Worn trainers and ceremonies do not count.
    auto mixed = below;
    mixed.push_back(Item(500013, 50, 9));
    mixed.push_back(Item(500011, 51, 9));
    EXPECT_TRUE(decorative(mixed, 500020).ok);
}

TEST(accessory_Requests, EquipAndUnequipBodies)
{
    const std::vector<std::uint8_t> eq = BuildEquipBody(Item(0x01020304, 7), 9);
    EXPECT_EQ(eq, (std::vector<std::uint8_t> {5, 4, 3, 2, 1, 9, 0, 0, 0, 7, 0, 0, 0}));
    EXPECT_TRUE(BuildEquipBody(Item(500001, 7, 3), 9).empty()); // worn by someone
    EXPECT_TRUE(BuildEquipBody(Item(500001, 0), 9).empty());
    EXPECT_TRUE(BuildEquipBody(Item(500001, 7), 0).empty());
    EXPECT_EQ(BuildUnequipBody(Item(500001, 7, 9), 9),
              (std::vector<std::uint8_t> {6, 0x21, 0xA1, 7, 0, 9, 0, 0, 0, 7, 0, 0, 0}));
    // Another player's item is refused.
    EXPECT_TRUE(BuildUnequipBody(Item(500001, 7, 8), 9).empty());
    EXPECT_NE(UnequipFailedText(u"Cap").find(u"해제 실패"), std::u16string::npos);
    EXPECT_NE(EquipFailedText(u"Cap").find(u"Cap"), std::u16string::npos);
}

TEST(accessory_Equip, EquipItemAndSlotClicks)
{
    const SEquipRequest ok = EquipItem(Item(500001, 7), {}, kLook, 9);
    EXPECT_EQ(ok.body.size(), 13u);
    EXPECT_TRUE(ok.text.empty());
    const SEquipRequest worn = EquipItem(Item(500001, 7, 4), {}, kLook, 9);
    EXPECT_TRUE(worn.body.empty());
    EXPECT_NE(worn.text.find(u"Cap</font> 아이템 장착 실패"), std::u16string::npos);
    const SEquipRequest unknown = EquipItem(Item(424242, 7), {}, kLook, 9);
    EXPECT_TRUE(unknown.body.empty());
    EXPECT_TRUE(unknown.text.empty());
    EXPECT_EQ(AccessorySlotClick(Item(500001, 7, 9)), EAccessorySlotClick::Unequip);
    SAccessoryItem expired = Item(500001, 7, 9);
    expired.usable = false;
    EXPECT_EQ(AccessorySlotClick(expired), EAccessorySlotClick::RemoveTried);
    EXPECT_EQ(AccessorySlotClick(Item(500001, 7)), EAccessorySlotClick::RemoveTried);
    EXPECT_EQ(AccessorySlotClick(SAccessoryItem {}), EAccessorySlotClick::Nothing);
}

TEST(accessory_Preview, RecordFromTheSlots)
{
    // Positions as the equipment popup holds them: a placeholder at 0, a
    // pair of one model at 1 and 2, a kind-11 item that is no ceremony at
    // 10, the trainer at 12 and a ceremony tried on at 13.
    std::array<SAccessoryItem, kAccessorySlots> slots {};
    slots[0] = {310100, 0, 0, 0, true};
    slots[1] = Item(500002, 1, 9);
    slots[2] = Item(500002, 2, 9);
    slots[10] = Item(500012, 0);
    slots[12] = Item(500013, 3, 9);
    slots[13] = Item(380200, 0);
    const SPreviewRecord popup = BuildPreviewRecord(slots, kLook, 9, true, EPreviewSource::kPoolEntries);
    EXPECT_EQ(popup.player, 9u);
    EXPECT_TRUE(popup.captain);
    // Packed from the front; the pair's second shows as the next model.
    const std::int32_t wantModels[kAccessorySlots] = {22, 23, 111};
    const std::uint32_t wantCodes[kAccessorySlots] = {500002, 500002, 500012};
    for (int i = 0; i < kAccessorySlots; ++i) {
        EXPECT_EQ(popup.models[i], wantModels[i]) << "slot " << i;
        EXPECT_EQ(popup.codes[i], wantCodes[i]) << "slot " << i;
    }
    EXPECT_EQ(popup.ceremony, 7) << "the ceremony's model, in no slot";
    // The 3D control gets the parts as its accessories and plays the
    // ceremony.
    const S3DPlayerLook look = PreviewLook(popup, 41);
    EXPECT_EQ(look.accessoryIds[1], 23);
    EXPECT_EQ(look.accessoryIds[3], 0);
    EXPECT_EQ(look.animation, 7);
    // The shop's try-on takes the placeholder and the trainer too.
    const SPreviewRecord shop = BuildPreviewRecord(slots, kLook, 9, false, EPreviewSource::kShopTryOn);
    const std::uint32_t wantShop[kAccessorySlots] = {310100, 500002, 500002, 500012, 500013};
    for (int i = 0; i < kAccessorySlots; ++i)
        EXPECT_EQ(shop.codes[i], wantShop[i]) << "slot " << i;
    EXPECT_EQ(shop.ceremony, 7);
    EXPECT_FALSE(shop.captain);
    const SPreviewRecord none = BuildPreviewRecord({}, kLook, 9, false, EPreviewSource::kPoolEntries);
    EXPECT_EQ(none.ceremony, -1);
    EXPECT_EQ(none.models[0], 0);
}

TEST(accessory_Marks, SpecialItemMarks)
{
    struct Case {
        std::uint32_t code;
        int mark;
    } cases[] = {{390100, 0}, {390200, 1}, {390300, 2}, {390310, 3}, {390390, 11}, {390400, -1}, {0, -1}};
    for (Case const& c : cases)
        EXPECT_EQ(SpecialItemMark(c.code), c.mark) << c.code;
    EXPECT_EQ(SpecialMarkChild(true, true, 390100, true), 27);
    EXPECT_EQ(SpecialMarkChild(false, true, 390300, true), 17);
    EXPECT_EQ(SpecialMarkChild(true, false, 390390, true), 26);
    EXPECT_EQ(SpecialMarkChild(false, false, 390390, false), -1);
    EXPECT_EQ(SpecialMarkChild(false, false, 123, true), -1);
}

} // namespace
