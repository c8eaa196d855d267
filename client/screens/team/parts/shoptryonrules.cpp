// The shop's try-on rules over the team screens' accessory rules (see
// shoptryonrules.h).
#include "client/screens/team/parts/shoptryonrules.h"

#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/screens/team/parts/accessory.h"
#include "client/screens/team/parts/accessorypane.h"
#include "client/ui/common/shoptryon.h"

// Builds three callbacks and hands them to SetShopTryOnRules, through which the shop screens reach
// the team screens' rules. The callbacks capture nothing: they fetch the slot lookup, the league
// and the item pool anew on each call, so they follow later changes without being registered
// again.
void RegisterShopTryOnRules()
{
    SShopTryOnRules rules;
    rules.accessory = [](std::uint32_t code, SShopAccessoryRule& out) {
        SAccessoryInfo const* info = ShopAccessorySlotLookup()(code);
        // For an unknown code the output is left untouched, so it may be read only after a true
        // result.
        if (!info)
            return false;
        out.kind = info->kind;
        out.paired = info->paired;
        out.name = info->name;
        return true;
    };
    rules.look = [](ShopTryOnCodes const& codes, std::uint32_t player, bool captain) {
        std::array<SAccessoryItem, kAccessorySlots> slots {};
        // Position i of the codes becomes slot i, and a zero code leaves its slot at the default,
        // so gaps survive up to the preview record.
        for (int i = 0; i < kAccessorySlots; ++i)
            if (codes[static_cast<std::size_t>(i)] != 0) {
                slots[static_cast<std::size_t>(i)].code = codes[static_cast<std::size_t>(i)];
                slots[static_cast<std::size_t>(i)].state = kAccessoryPoolState;
            }
        // Team -1 is passed on when the user has no league context.
        std::int32_t team = -1;
        if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
            team = static_cast<std::int32_t>(league->GetTeamId());
        return PreviewLook(BuildPreviewRecord(slots, ShopAccessorySlotLookup(), player, captain, EPreviewSource::kShopTryOn), team);
    };
    rules.equipRefusal = [](std::uint32_t code, std::uint32_t entryKey, std::uint32_t player) {
        // The equipment popup's checks over what the player wears and may
        // still use.
        std::vector<SAccessoryItem> worn;
        for (SAccessoryItem const& w : PlayerAccessories(CUserItemPool::GetInstance()->own, player))
            if (w.usable)
                worn.push_back(w);
        // The shop's item is presented as one lying in the pool, with the entry key as its serial,
        // so that CheckEquip can compare it with the worn ones.
        SAccessoryItem item;
        item.code = code;
        item.serial = entryKey;
        item.state = kAccessoryPoolState;
        const SEquipCheck check = CheckEquip(item, worn, ShopAccessorySlotLookup(), EEquipTexts::Popup);
        // An empty text means the item may be worn; otherwise the text is the refusal.
        return check.ok ? std::u16string() : check.text;
    };
    SetShopTryOnRules(std::move(rules));
}
