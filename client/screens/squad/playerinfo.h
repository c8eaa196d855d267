#pragma once
// The player information panes: one player's name, birth date, height,
// foot, country, weight, position, level and experience, shown from a
// match instance or from the static data alone.
#include "client/data/static/statblock.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>

class INSTANTPLAYER;

// The long name of a squad position code (0-37); empty past the table.
std::u16string GetLongPositionName(int code);

enum : int {
    kInfoAttr = 1,
    kInfoBirth = 8,
    kInfoHeight = 9,
    kInfoFoot = 10,
    kInfoCountry = 11,
    kInfoWeight = 12,
    kInfoPosition = 13,
    kInfoName = 14,
    kInfoLevelLabel = 15,
    kInfoLevel = 16,
    kInfoExperience = 17,
    kInfoExtraFirst = 18,
    kInfoValue = 19,
    kInfoExtraNumber = 21,
    kInfoExtraButton = 22,
};

class PPlayerInfo2 : public CInrCtrl {
public:
    PPlayerInfo2();
    // From a match instance (none: level 0, the bar emptied and hidden);
    // the name with detail 0, the extra values with detail 1.
    void SetInstantPlayer(int side, INSTANTPLAYER const* player, bool detail);
    // From the static data's base block; nothing for a player without one.
    void SetPlayerById(std::uint32_t playerId);
    void Clear();
    void ShowExtraButton(bool show);
    std::uint32_t Shown() const { return m_player; }
    PlayerStatBlock const& ShownBlock() const { return m_block; }
    int Side() const { return m_side; }

private:
    void Fill(std::uint32_t playerId, PlayerStatBlock const& own, INSTANTPLAYER const* instance);
    void ShowChild(int index, bool show);

    PlayerStatBlock m_block;
    std::uint32_t m_player = 0;
    int m_side = 0;
};

// The frame: child 0 its image, child 1 the information body.
class PPlayerInfoPane : public CInrCtrl {
public:
    PPlayerInfoPane();
    PPlayerInfo2* Body();
};
