// The try-on rules' registration (see shoptryon.h).
#include "client/ui/common/shoptryon.h"

namespace {

// Holds one program-wide rule set that registration replaces whole, and turns an accessory kind
// into a zero-based position.
SShopTryOnRules& Rules()
{
    static SShopTryOnRules rules;
    return rules;
}

} // namespace

void SetShopTryOnRules(SShopTryOnRules rules) { Rules() = std::move(rules); }

SShopTryOnRules const& ShopTryOnRules() { return Rules(); }

int ShopTryOnPosition(SShopAccessoryRule const& rule, bool firstTaken)
{
    // Paired kind 3 gives 2, or 3 once taken; kind 0 gives -1.
    int at = rule.kind - 1;
    if (rule.paired && firstTaken)
        ++at;
    return at >= 0 && at < kShopTryOnPositions ? at : -1;
}
