// Accessory slots, equipping and the 3D preview record.
#include "client/screens/team/parts/accessory.h"

#include "client/screens/team/parts/tmtext.h"
#include "client/data/static/ratingrules.h"

#include <algorithm>

// Keeps what each accessory slot shows and turns slot contents into equip and unequip requests and
// a preview record. Fill lays out the worn items and puts defaults in the slots left over; TryOn
// and RemoveTried then change slots that hold no equipped item. EquipItem is separate from the
// slots: it runs CheckEquip against the worn list and, if that passes, builds the request body.
// BuildPreviewRecord flattens a slot array into the models to draw. Item facts come through the
// lookup that callers pass in.
std::uint32_t const kAccessoryDefaults[kAccessorySlots] = {310100, 340400, 340400, 350100, 350100, 360100, 360100,
                                                          330200, 330200, 320100, 380100, 370100, 300100, 390400};

namespace {

// The one default that a caller can swap for another code; it sits at index 10 of the table above.
constexpr std::uint32_t kAccEventDefault = 380100;

bool AccInRange(int slot) { return slot >= 0 && slot < kAccessorySlots; }

// 89 of the item pool: u8 kind, u32 code, u32 player, u32 serial.
std::vector<std::uint8_t> AccPoolBody(std::uint8_t kind, SAccessoryItem const& item, std::uint32_t player)
{
    // The append order is the layout itself. Swapping two of the u32 writes would still give 13
    // bytes, but with the values in the wrong fields.
    std::vector<std::uint8_t> b {kind};
    TmPutU32(b, item.code);
    TmPutU32(b, player);
    TmPutU32(b, item.serial);
    return b;
}

} // namespace

void CAccessorySlots::Reset()
{
    m_slots.fill(SAccessoryItem {});
    m_toggle = false;
}

// Does no range check on slot, so callers must pass a valid index. The slot's former content is
// always dropped.
void CAccessorySlots::PutDefault(int slot, AccessorySlotLookup const& lookup, std::optional<std::uint32_t> replace380100)
{
    std::uint32_t code = kAccessoryDefaults[slot];
    if (code == kAccEventDefault && replace380100)
        code = *replace380100;
    SAccessoryInfo const* info = lookup ? lookup(code) : nullptr;
    SAccessoryItem& s = m_slots[static_cast<std::size_t>(slot)];
    s = SAccessoryItem {};
    // An unknown code, or one whose info is not marked for display, leaves the slot blank instead
    // of showing a default.
    if (info && info->display) {
        s.code = code;
        s.state = kAccessoryPoolState;
    }
}

void CAccessorySlots::Fill(std::vector<SAccessoryItem> const& worn, AccessorySlotLookup const& lookup,
                           std::optional<std::uint32_t> replace380100)
{
    // Kept so that RemoveTried can later restore the same defaults without being given the
    // replacement again.
    m_replace = replace380100;
    m_slots.fill(SAccessoryItem {});
    for (SAccessoryItem const& item : worn) {
        SAccessoryInfo const* info = lookup ? lookup(item.code) : nullptr;
        // Entries with no owner are not worn, so they must not take a slot ahead of the defaults.
        if (!info || item.owner == 0)
            continue;
        int slot = AccessoryFirstSlot(info->kind);
        // The first item of a pair takes the first slot and the next one moves to the second. The
        // increment can step past the last slot, hence the second range check below. A third item
        // of the pair would overwrite the second.
        if (info->paired && AccInRange(slot) && Equipped(slot))
            ++slot;
        if (AccInRange(slot))
            m_slots[static_cast<std::size_t>(slot)] = item;
    }
    // Runs after all worn items are placed, so a default never pushes one out.
    for (int i = 0; i < kAccessorySlots; ++i)
        if (!Equipped(i))
            PutDefault(i, lookup, replace380100);
}

// Puts an item in a slot without equipping it. Text comes back only when a one-per-player item is
// already worn; the other refusals return an empty string, just as success does, so an empty
// result does not prove that the slot changed.
std::u16string CAccessorySlots::TryOn(SAccessoryItem const& item, std::vector<SAccessoryItem> const& worn,
                                      AccessorySlotLookup const& lookup)
{
    if (item.code == 300100 || item.code == 300200)
        return {};
    SAccessoryInfo const* info = lookup ? lookup(item.code) : nullptr;
    if (!info)
        return {};
    if (info->onePerPlayer)
        for (SAccessoryItem const& w : worn)
            if (w.code == item.code)
                return OnlyOnceText(info->name);
    SAccessoryItem copy = item;
    // Clearing the owner marks the copy as tried on, which keeps AccessorySlotClick from answering
    // Unequip for it.
    copy.owner = 0;
    copy.state = kAccessoryPoolState;
    const int first = AccessoryFirstSlot(info->kind);
    int slot = -1;
    if (info->paired) {
        const int second = first + 1;
        // Fill uses the second slot only when the first is equipped, so an equipped second slot
        // means that the pair is full.
        if (!AccInRange(first) || !AccInRange(second) || Equipped(second))
            return {};
        // With one side worn, the free side is the only choice, and the toggle stays as it was.
        if (Equipped(first)) {
            slot = second;
        } else {
            // Two tries fill the pair; a third replaces the first try.
            slot = m_toggle ? first : second;
            m_toggle = !m_toggle;
        }
    } else {
        if (!AccInRange(first) || Equipped(first))
            return {};
        slot = first;
    }
    m_slots[static_cast<std::size_t>(slot)] = copy;
    return {};
}

void CAccessorySlots::RemoveTried(int slot, AccessorySlotLookup const& lookup)
{
    // Equipped items are not taken off here; that goes through BuildUnequipBody.
    if (!AccInRange(slot) || Equipped(slot))
        return;
    PutDefault(slot, lookup, m_replace);
    // A paired item in the first slot of its pair moves over when the
    // second slot now shows the same code.
    for (int i = 0; i + 1 < kAccessorySlots; ++i) {
        SAccessoryItem& a = m_slots[static_cast<std::size_t>(i)];
        SAccessoryItem& b = m_slots[static_cast<std::size_t>(i + 1)];
        SAccessoryInfo const* info = lookup && a.code ? lookup(a.code) : nullptr;
        // Moves the whole item, owner and state included, so a worn item stays worn after the
        // shift. An equipped second slot is never overwritten.
        if (info && info->paired && AccessoryFirstSlot(info->kind) == i && a.code == b.code && !Equipped(i + 1)) {
            // The copy must come first, because PutDefault then overwrites the slot that a refers
            // to.
            b = a;
            PutDefault(i, lookup, m_replace);
        }
    }
}

// Decides whether an item may be equipped beside those worn. The tests run in order and the first
// that fails supplies the text; the texts argument changes the wording, not the verdict.
SEquipCheck CheckEquip(SAccessoryItem const& item, std::vector<SAccessoryItem> const& worn,
                       AccessorySlotLookup const& lookup, EEquipTexts texts)
{
    SAccessoryInfo const* info = lookup ? lookup(item.code) : nullptr;
    if (!info)
        return {};
    std::u16string wornName;
    int sameKind = 0, sameCode = 0, decorative = 0;
    for (SAccessoryItem const& w : worn) {
        // Needs no test for an empty lookup, since info could not have been found without one.
        SAccessoryInfo const* wi = lookup(w.code);
        if (!wi)
            continue;
        if (wi->kind == info->kind) {
            ++sameKind;
            // With several worn items of the kind, the last one in the list gives the name.
            wornName = wi->name;
        }
        if (w.code == item.code)
            ++sameCode;
        // Ceremony items and trainers do not count towards the decorative limit.
        if (wi->ceremonyCode == 0 && wi->kind != kAccessoryTrainerKind)
            ++decorative;
    }
    const bool popup = texts == EEquipTexts::Popup;
    if (!info->paired && sameKind > 0)
        return {false, popup ? AlreadyWearingText(wornName) : OnlyOnceText(wornName)};
    // Matters mainly for paired items, because an unpaired one was already refused above for
    // sharing its kind. A paired one-per-player item is thus stopped at its second copy, while
    // other pairs may go up to two.
    if (info->onePerPlayer && sameCode > 0)
        return {false, popup ? OnlyOnceText(wornName) : AlreadyWearingText(info->name)};
    if (info->paired && sameKind >= 2)
        return {false, AlreadyWearingText(wornName)};
    // An exempt item can still be equipped when the decorative limit has been reached.
    const bool exempt = info->kind == kAccessoryTrainerKind || info->ceremonyCode != 0;
    if (decorative >= kWornDecorativeLimit && !exempt) {
        // The text names the enforced limit.
        std::u16string text = Localized(u"세레모니와 개인 트레이너를 제외한 꾸미기 아이템은\n총 <font "
                                        u"color='red'>5</font>개까지 장착 가능 합니다.");
        const std::u16string five = u"'red'>5<";
        // Swaps the literal 5 for the limit constant. Text without that exact fragment is left
        // unchanged.
        if (auto at = text.find(five); at != std::u16string::npos)
            text.replace(at, five.size(), u"'red'>" + TmText(u"%d", "i", kWornDecorativeLimit) + u"<");
        return {false, text};
    }
    return {true, {}};
}

std::vector<std::uint8_t> BuildEquipBody(SAccessoryItem const& item, std::uint32_t player)
{
    // An empty body means that no request can be made: equipping needs a real code, a serial, a
    // player and an item that nobody wears yet.
    if (item.code == 0 || item.owner != 0 || item.serial == 0 || player == 0)
        return {};
    return AccPoolBody(kItemPoolEquip, item, player);
}

std::vector<std::uint8_t> BuildUnequipBody(SAccessoryItem const& item, std::uint32_t player)
{
    // The reverse of the equip rule: the item must already belong to this very player.
    if (item.code == 0 || player == 0 || item.owner != player || item.serial == 0)
        return {};
    return AccPoolBody(kItemPoolUnequip, item, player);
}

std::u16string EquipFailedText(std::u16string const& name)
{
    return TmText(u"<font color = 'blue'>%s</font> 아이템 장착 실패 하였습니다.", "s", name.c_str());
}

std::u16string OnlyOnceText(std::u16string const& name)
{
    return TmText(u"<font color='blue'>%s</font> 는 하나만 장착할 수 있습니다.\n해제 후 장착 해주세요.", "s", name.c_str());
}

std::u16string AlreadyWearingText(std::u16string const& name)
{
    return TmText(u"이미  <font color='blue'>%s</font> 를 장착 하고 있습니다.\n해제 후 장착 해주세요.", "s", name.c_str());
}

std::u16string UnequipFailedText(std::u16string const& name)
{
    return TmText(u"<font color = 'blue'>%s</font> 아이템 해제 실패 하였습니다.", "s", name.c_str());
}

// The result carries either a body to send or a text to show, not both.
SEquipRequest EquipItem(SAccessoryItem const& item, std::vector<SAccessoryItem> const& worn,
                        AccessorySlotLookup const& lookup, std::uint32_t player)
{
    const SEquipCheck check = CheckEquip(item, worn, lookup);
    if (!check.ok)
        return {{}, check.text};
    SEquipRequest r {BuildEquipBody(item, player), {}};
    if (r.body.empty()) {
        SAccessoryInfo const* info = lookup(item.code);
        r.text = EquipFailedText(info ? info->name : std::u16string());
    }
    return r;
}

EAccessorySlotClick AccessorySlotClick(SAccessoryItem const& slot)
{
    // Defaults placed by PutDefault have this state too, so a click on one gives RemoveTried,
    // which merely puts the default back.
    if (slot.state != kAccessoryPoolState)
        return EAccessorySlotClick::Nothing;
    return slot.owner != 0 && slot.usable ? EAccessorySlotClick::Unequip : EAccessorySlotClick::RemoveTried;
}

SPreviewRecord::SPreviewRecord()
{
    // The zeros matter: BuildPreviewRecord searches the whole models array, including entries that
    // it has not filled yet.
    for (int i = 0; i < kAccessorySlots; ++i) {
        models[i] = variants[i] = 0;
        codes[i] = 0;
    }
}

SPreviewRecord BuildPreviewRecord(std::array<SAccessoryItem, kAccessorySlots> const& slots,
                                  AccessorySlotLookup const& lookup, std::uint32_t player, bool captain,
                                  EPreviewSource source)
{
    SPreviewRecord r;
    r.player = player;
    r.captain = captain;
    // Counts drawn items, not slots. Skipped slots leave no gap, so an index in the record is not
    // a slot number.
    int next = 0;
    for (SAccessoryItem const& s : slots) {
        if (s.code == 0 || (source == EPreviewSource::kPoolEntries && s.state != kAccessoryPoolState))
            continue;
        SAccessoryInfo const* info = lookup ? lookup(s.code) : nullptr;
        if (!info || info->kind == 0)
            continue;
        // A ceremony goes into its own field and uses up no model entry; if there are several, the
        // last one wins. One for which GetAccessorySlotOfItem gives a negative result is treated
        // as an ordinary model.
        if (info->kind == kAccessoryCeremonyKind && GetAccessorySlotOfItem(static_cast<int>(s.code)) >= 0) {
            r.ceremony = info->model;
            continue;
        }
        if (source == EPreviewSource::kPoolEntries && info->kind == kAccessoryTrainerKind)
            continue;
        // The second of a pair of one model is drawn as the next model,
        // so that both sides show.
        std::int32_t model = info->model;
        // For example, two paired items of model 500 are stored as 500 and 501, while codes keeps
        // the true item code for both.
        if (info->paired && std::find(std::begin(r.models), std::end(r.models), model) != std::end(r.models))
            ++model;
        r.models[next] = model;
        r.variants[next] = static_cast<std::int32_t>(info->colour);
        r.codes[next] = s.code;
        ++next;
    }
    return r;
}

int SpecialItemMark(std::uint32_t code)
{
    static constexpr std::uint32_t kCodes[] = {390100, 390200, 390300, 390310, 390320, 390330,
                                               390340, 390350, 390360, 390370, 390380, 390390};
    // The bound must match the length of kCodes. The position found is the result, so the order of
    // the table matters.
    for (int i = 0; i < 12; ++i)
        if (kCodes[i] == code)
            return i;
    return -1;
}

int SpecialMarkChild(bool feature35, bool weeklyLeader, std::uint32_t value1013, bool holdsUsable)
{
    constexpr int kFirstMark = 15, kLeaderMark = 27;
    // The leader mark wins over any held item.
    if (feature35 && weeklyLeader)
        return kLeaderMark;
    const int n = holdsUsable ? SpecialItemMark(value1013) : -1;
    // Code 390310 is at index 3 and gives 15 + 3 = 18. The twelve codes cover 15 to 26, just below
    // the leader mark at 27; -1 means no mark.
    return n < 0 ? -1 : kFirstMark + n;
}
