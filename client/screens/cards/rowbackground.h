#pragma once
// The normal-look picture of a player row's button.
#include "client/ui/controls/btnctrl.h"

#include <cstdint>
#include <optional>
#include <string>

// The legendary (player kind 3) or world-eleven (kind 4) background, else
// the layout's own picture. `layoutImage` keeps that picture from the first
// call: rows are recycled, and a row that showed a legendary player must
// give his background back for the next ordinary one.
inline std::u16string SpecialRowBackground(CRawBtnCtrl const& button, std::optional<std::u16string>& layoutImage,
                                           std::int32_t playerClass)
{
    if (!layoutImage) {
        BTNSTATEDATA const* own = button.BtnData(BTN_STATE_NORMAL);
        layoutImage = own ? own->path : u"";
    }
    if (playerClass == 3)
        return u"cardauction\\_list_bg_legendary.tga";
    if (playerClass == 4)
        return u"cardauction\\_list_bg_orbaworld11.tga";
    return *layoutImage;
}
