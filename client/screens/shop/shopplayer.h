#pragma once
// The shop's try-on preview PShopPlayer: one player of the user's squad on
// the 3D control wearing what he wears plus what the user tries on, the
// fourteen accessory positions, the player selector and the five rating
// bars of what the accessories add. The accessory rules come from the team
// screens (client/ui/common/shoptryon.h).
#include "client/data/managers/dpitem.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Children of the preview.
enum : int {
    kPreview3D = 0,
    kPreviewNobody = 1,
    kPreviewPositions = 2,
    kPreviewCombo = 3,
    kPreviewLine = 4,
    kPreviewPrev = 5,
    kPreviewNext = 6,
    kPreviewStats = 7,
};
// The rating bars inside child 7 (ratings 0-4 in this order), the locked
// position's image and the image hidden at start.
constexpr int kPreviewBars[5] = {12, 8, 9, 10, 11};
constexpr int kPreviewLockedImage = 13, kPreviewStatsHidden = 0;
// The bars' ranges before a rating widens them: 111 per attribute of the
// rating's group (3, 6, 6, 4 and 4 attributes).
constexpr std::int32_t kPreviewBarRanges[5] = {333, 666, 666, 444, 444};
constexpr std::uint32_t kPreviewRaisedColour = 0xffdd2217;
constexpr int kPreviewBarMs = 500, kPreviewMinRaise = 3;
constexpr int kPreviewLockedPosition = 36;

inline SSortKey GetSortKey(OBDPItem const&, int) { return SSortKey(0); }

// One position: the item's name over its button.
class PShopAccessoryListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

// The fourteen positions.
class PShopAccessoryList : public TSelCtrl<OBDPItem> {
public:
    PShopAccessoryList();
};

struct SShopPreviewPlayer {
    std::uint32_t id = 0;
    int position = 0;
    std::u16string name;
};

// The five ratings of a player's base stats (with his card's bonus, and
// on the honour shop his running training bonus) and of those stats with
// the accessories' bonuses and his own bonus block.
struct SShopPreviewRatings {
    int base[5] = {};
    int withItems[5] = {};
};
SShopPreviewRatings ShopPreviewRatings(std::uint32_t player, std::array<std::uint32_t, 14> const& codes,
                                       bool trainingBonus = false);

class PShopPlayer : public CInrCtrl {
public:
    // The honour shop's gauges count the training bonus in both sums.
    void SetTrainingBonusInRatings(bool on) { m_trainingBonus = on; }
    PShopPlayer();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;

    // The squad's players again (the same index kept) and what the current
    // one really wears: nothing tried on.
    void Reset();
    void ClearTryOn() { Reset(); }
    // False when nothing changed (no accessory record, already on, or worn
    // by a player: then with the refusal box).
    bool TryOn(OBDPItem const& item);
    bool TakeOff(OBDPItem const& item);
    // A tried-on or worn item of the code is at one of the positions.
    bool Wears(std::uint32_t code) const;
    void SelectPlayer(int index);
    // The current player (0: none).
    std::uint32_t Player() const;
    int PlayerIndex() const { return m_index; }
    std::vector<SShopPreviewPlayer> const& Players() const { return m_players; }
    std::array<OBDPItem, 14> const& Positions() const { return m_positions; }
    // The item codes at the positions.
    std::array<std::uint32_t, 14> Codes() const;

private:
    bool m_trainingBonus = false;
    void FillCombo();
    void FillPositions();
    void RefreshPositions();
    void RefreshView();
    void ShowRatings();

    std::vector<SShopPreviewPlayer> m_players;
    int m_index = 0;
    std::array<OBDPItem, 14> m_positions {};
};
