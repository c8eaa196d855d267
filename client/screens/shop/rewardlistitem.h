#pragma once
// One reward as an icon with a tooltip: a capsule machine's prize (an item,
// a player card or an amount of LP) or a shop item. The capsule centre's
// prize rows and the special-event screens' reward rows use it.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>

class PRewardListItem : public CInrCtrl {
public:
    // Children: the frame (0), the player's team crest (1), the player's
    // face or the LP icon (2), the item icon (3), the grade background (4)
    // and the player's grade (5).
    enum : int { kFrame = 0, kCrest = 1, kFace = 2, kItemIcon = 3, kGradeBack = 4, kGrade = 5 };
    PRewardListItem();
    // The prize of that rank of the machine; a rank the machine lacks
    // hides the item icon and changes nothing else.
    void SetCapsulePrize(int machine, int rank);
    // A shop item; item 0 or one the shop does not know hides the control.
    void SetItem(std::int32_t itemId);
    std::int32_t Item() const { return m_item; }

private:
    // The face's layout rectangle, kept before a player prize first draws
    // it small (the LP icon stands there).
    void RememberFaceHome();
    bool m_homesKept = false;
    PANERECT m_faceHome {};
    std::int32_t m_item = 0;
};
