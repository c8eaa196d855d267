#pragma once
// The accessory rules the item shop's try-on preview and my-items screen
// read (client/ui/common/shoptryon.h), answered with the team screens'
// slots, preview record and equip checks.
void RegisterShopTryOnRules();
